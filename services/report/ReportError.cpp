#include "services/report/ReportError.h"

#include "engine/core/Log.h"

void ReportError::Initialize(bool isTest) {
  isTest_ = isTest;
  baseInfo_ = std::string("isTest:") + (isTest ? "True" : "False");
}

void ReportError::Report(const std::string& msg) {
  reports_.push_back(msg);
  engine::Log::Error("ReportError: baseInfo:" + baseInfo_ + " info:" + msg);
}
