// The steps of the two-copies test on a network folder, one per run of
// this program, for scripts/test-shared-folder: each is chosen with
// --gtest_filter and told its folder in VASKOLIN_SHARED_FOLDER (which
// holds, or gets, data/). Without that variable every step is skipped, so
// the program is no part of the test suite.
//
//   SharedFolder.Prepare       the data folder with doctor 0 and the shared patient
//   SharedFolder.WriteOneCopy  copy VASKOLIN_COPY writes for VASKOLIN_SECONDS and
//                              saves what it knows to VASKOLIN_MODEL
//   SharedFolder.Verify        the folder against the models in VASKOLIN_MODELS
//                              (separated by ':')

#include "TwoCopies.h"
#include "store/PasswordForm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

namespace {

std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

class SharedFolder : public testing::Test {
protected:
    void SetUp() override {
        const std::string folder = Setting("VASKOLIN_SHARED_FOLDER");
        if (folder.empty()) {
            GTEST_SKIP() << "VASKOLIN_SHARED_FOLDER is not set";
        }
        std::filesystem::current_path(folder);
    }
};

TEST_F(SharedFolder, Prepare) {
    PrepareSharedFolder();
    UserRecord sdileny = MakeUser("sdileny");
    sdileny.password = StoredPasswordForm("sdileny", "heslo");
    EXPECT_TRUE(Succeeded(SaveUser(sdileny)));
}

TEST_F(SharedFolder, WriteOneCopy) {
    const int copy = std::stoi(Setting("VASKOLIN_COPY"));
    ProgramCopy writer(copy);
    writer.Run(std::chrono::seconds(std::stoi(Setting("VASKOLIN_SECONDS"))),
               Setting("VASKOLIN_MODEL"));
    const CopyModel& model = writer.Model();
    std::cout << "copy " << copy << ": " << model.operations << " operations, " << model.quiet
              << " writes went through, " << model.messages << " messages shown; holds "
              << model.doctors.size() << " doctors, " << model.patients.size() << " patients, "
              << model.measurements.size() << " measurements, " << model.unsure.size()
              << " unsure\n";
    for (const QString& text : writer.MessagesShown()) {
        std::cout << "copy " << copy << " was shown: " << text.toStdString() << "\n";
    }
}

TEST_F(SharedFolder, Verify) {
    std::vector<CopyModel> models;
    std::istringstream paths(Setting("VASKOLIN_MODELS"));
    for (std::string path; std::getline(paths, path, ':');) {
        models.push_back(CopyModel::Load(path));
    }
    ASSERT_EQ(models.size(), 2u);
    ExpectSharedFolderAsModelled(models);

    // What a workstation reads at a login and at a patient's lookup.
    const LoginAnswer login = LoginUser("sdileny", "heslo");
    EXPECT_TRUE(login.user.has_value());
    EXPECT_TRUE(Succeeded(login.failures)) << "at a login";
    Session session;
    LogInDoctorZero(session);
    EXPECT_TRUE(Found(FindPatient(session, sharedPatient))) << "at a lookup";
}

} // namespace
