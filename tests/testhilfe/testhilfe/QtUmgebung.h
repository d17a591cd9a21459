#pragma once
// One application object for every test of a GoogleTest program that opens
// windows or dialogs: register it once per program with
//   const auto* kUmgebung = ::testing::AddGlobalTestEnvironment(new test::QtUmgebung("test_name"));
// Header only: it needs the program's own GoogleTest and Qt Widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include <cstdio>
#include <memory>

namespace tembra::test {

class QtUmgebung : public ::testing::Environment {
public:
    // With testPfade the real user's settings and folders are never touched
    // (QStandardPaths' test mode).
    explicit QtUmgebung(const char* programm, bool testPfade = false) : testPfade_(testPfade) {
        std::snprintf(name_, sizeof name_, "%s", programm);
    }
    void SetUp() override {
        if (testPfade_) QStandardPaths::setTestModeEnabled(true);
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    bool testPfade_;
    char name_[64] = {};
    int argc_ = 1;
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

} // namespace tembra::test
