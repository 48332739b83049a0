// ReportError: the error reporter (a plain singleton).
//
// Contract:
// - Initialize(isTest) stores the test flag (true until then) and builds the base
//   information, one line each ended by "\n": "version:<app version>", "isTest:True|False",
//   "isUpgrage:<flag>--<from>-><to>" (ClientVersion), "os Ver=<system>", "Model=<model>",
//   "Screen=<w>x<h>", "Language=<system language>".
// - Report(msg) is fire and forget. The form fields, in this order: "did" (the app's own
//   per-install id, lower case), "p" ("1"), "v" (app version), "e" ("baseInfo:" + base
//   information + " info:" + msg), posted (NetManager::PostForm) to the test or production
//   service base of the settings followed by "/api/kivora/exception". While the HTTP client
//   reports no network (NetManager::netWorkReachable) nothing is sent. A success logs
//   "report success <msg>" (error line), a failure "report error <error>"; nothing is
//   retried or stored. Every report is also logged (engine log, error) and the newest
//   kKeptReports are kept in memory, newest last, so the run and its tests can read what
//   was reported.
// Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/Singleton.h"

class ReportError : public Orvo::Singleton<ReportError> {
 public:
  static constexpr const char* kApi = "/api/kivora/exception";
  static constexpr size_t kKeptReports = 256;

  void Initialize(bool isTest);
  void Report(const std::string& msg);

  bool isTest() const { return isTest_; }
  const std::string& baseInfo() const { return baseInfo_; }
  // The report address for the current test flag (empty when the settings have none).
  std::string getUrl() const;
  // The form fields of a report of msg, in the order they are sent.
  std::vector<std::pair<std::string, std::string>> FormFields(const std::string& msg) const;
  // The messages passed to Report, in order (the newest kKeptReports).
  const std::vector<std::string>& reports() const { return reports_; }
  int postsSent() const { return postsSent_; }
  void ClearForTests() { reports_.clear(); }

 private:
  friend class Orvo::Singleton<ReportError>;
  ReportError() = default;
  bool isTest_ = true;
  std::string baseInfo_;
  std::vector<std::string> reports_;
  int postsSent_ = 0;
};
