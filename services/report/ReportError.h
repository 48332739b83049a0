// ReportError: the error reporter (a plain singleton).
//
// Contract: Initialize(isTest) stores the test flag and builds the base information sent
// with every report. Report(msg) is fire and forget: the report text is
// "baseInfo:" + base information + " info:" + msg. The HTTP client of this configuration
// reports no network, so nothing is posted; every report is logged (engine log, error) and
// kept in memory, newest last, so the run and its tests can read what was reported.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "framework/Singleton.h"

class ReportError : public Orvo::Singleton<ReportError> {
 public:
  void Initialize(bool isTest);
  void Report(const std::string& msg);

  bool isTest() const { return isTest_; }
  const std::string& baseInfo() const { return baseInfo_; }
  // The messages passed to Report, in order.
  const std::vector<std::string>& reports() const { return reports_; }
  void ClearForTests() { reports_.clear(); }

 private:
  friend class Orvo::Singleton<ReportError>;
  ReportError() = default;
  bool isTest_ = false;
  std::string baseInfo_;
  std::vector<std::string> reports_;
};
