#include "CurveSamples.h"
#include "MainWindowFixture.h"
#include "ModalDialog.h"

#include "../doctors/StoredUsers.h"
#include "StoreChecks.h"
#include "app/QtMessageService.h"
#include "app/RecoveredRunOffer.h"
#include "doctors/LoginPage.h"
#include "measurement/MeasurementPage.h"
#include "model/LittleEndian.h"
#include "model/MeasurementRecord.h"
#include "platform/FileSystem.h"
#include "store/MarkerFile.h"
#include "store/PatientsFile.h"
#include "store/RecoveryFile.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include <csignal>
#include <filesystem>

namespace {

constexpr std::size_t headerSize = RecoveryHeader::size;
constexpr std::size_t sampleSize = 12;
// The one recovery file of a doctor as the program's earlier versions
// left it, still offered; the runs made now take numbered names.
const std::string annasFile = "data/0/obnova.per";
const std::string annasFirstRun = "data/0/obnova0.per";
const std::string annasSecondRun = "data/0/obnova1.per";
const std::string patientNumber = "801231-1234";
const std::string otherPatientNumber = "750505-1235";
const QString question = QStringLiteral("Nalezeno neuložené měření z 15.03.2023 6:00:00 (6,00 s). "
                                        "Obnovit?");
// 15 March 2023, 6:00.
constexpr DayCount startOfTheRun = 45000.25;

// What the child's probe reads at the count-th readout.
SampleWords CountedSample(int count, std::uint16_t time) {
    return {std::uint16_t(count & 0xFF), std::uint16_t((count >> 8) & 0xFF), 7, 11, 13, time};
}

std::size_t SamplesOnDisk(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error || size < headerSize ? 0 : (size - headerSize) / sampleSize;
}

class Recovery : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        StoreAnnaAndBara();
        WriteWholeFile("data/cfg.per", "COM1");
        Session session;
        session.loggedIn = true;
        session.doctor = StoredUsers().at(0);
        PatientRecord patient;
        patient.birthNumber.Set(patientNumber);
        patient.firstName.Set("Jan");
        patient.surname.Set("Novotny");
        ASSERT_TRUE(Stored(SavePatient(session, patient, QStringLiteral("poznámky:\n"))));
        PatientRecord other;
        other.birthNumber.Set(otherPatientNumber);
        other.firstName.Set("Eva");
        other.surname.Set("Dvorakova");
        ASSERT_TRUE(Stored(SavePatient(session, other, QStringLiteral("poznámky:\n"))));
        mainWindow->Measurement().AttachProbe(port, true);
    }

    // Anna's run of this many samples, kept as an interrupted program left
    // it, for the patient or for none.
    static void LeaveAnnasRun(std::uint16_t samples, bool withPatient,
                              const std::string& file = annasFile) {
        Session session;
        session.loggedIn = true;
        session.doctor = StoredUsers().at(0);
        session.patientLoaded = withPatient;
        if (withPatient) {
            ASSERT_TRUE(Found(FindPatient(session, patientNumber)));
        }
        RecoveryRecorder recorder;
        ASSERT_TRUE(recorder.Start(file, RecoveryHeader::For(session, startOfTheRun)));
        for (std::uint16_t time = 0; time < samples; ++time) {
            recorder.Append(CountedSample(time, time));
        }
        recorder.Finish();
    }

    void LogInAsAnna() {
        ShowAndActivate();
        QCoreApplication::processEvents();
        auto* page = Find<QWidget>("TabSheet1");
        page->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("anna"));
        page->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("tajne"));
        page->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
        ASSERT_TRUE(state.session.loggedIn);
    }

    // Finds the patient and confirms him; the answers that follow are the
    // offer's.
    void OpenPatient(std::deque<MessageAnswer> answers,
                     const QString& typed = QStringLiteral("8012311234")) {
        rec.service.answers = {MessageAnswer::Yes};
        rec.service.answers.insert(rec.service.answers.end(), answers.begin(), answers.end());
        QTest::keyClicks(Find<QLineEdit>("MaskEdit1"), typed);
        ASSERT_TRUE(state.session.patientLoaded);
    }

    // What the last login told of the runs left unsaved.
    QString Notice() const {
        for (const Message& message : rec.service.shown) {
            if (message.text.startsWith(QStringLiteral("Máte "))) {
                return message.text;
            }
        }
        return {};
    }

    std::vector<QString> Offers() const {
        std::vector<QString> offers;
        for (const QString& text : rec.service.Texts()) {
            if (text.startsWith(QStringLiteral("Nalezeno neuložené měření"))) {
                offers.push_back(text);
            }
        }
        return offers;
    }

    bool SaveButtonEnabled() {
        return Find<QWidget>("TabSheet3")
            ->findChild<QPushButton*>(QStringLiteral("Button16"))
            ->isEnabled();
    }

    // "&Uložit měření" and "&Uložit" in the save dialog.
    void SaveTheRun() {
        QObject watch;
        int shown = 0;
        WhenShown<SaveMeasurementDialog>(
            watch,
            [](SaveMeasurementDialog& dialog) {
                dialog.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
            },
            &shown);
        Find<QWidget>("TabSheet3")->findChild<QPushButton*>(QStringLiteral("Button16"))->click();
        EXPECT_EQ(shown, 1);
    }

    // Starts a run on the measurement page and stops it at once.
    void MakeARun() {
        auto* startStop =
            Find<QWidget>("TabSheet3")->findChild<QPushButton*>(QStringLiteral("Button4"));
        startStop->click();
        ASSERT_TRUE(state.run.inProgress);
        startStop->click();
        ASSERT_FALSE(state.run.inProgress);
    }
};

TEST_F(Recovery, TheRunIsOfferedOnceItsPatientIsOpenAndYesMakesItTheUnsavedRun) {
    LeaveAnnasRun(601, true);
    LogInAsAnna();
    EXPECT_TRUE(Offers().empty());
    OpenPatient({MessageAnswer::Yes});
    ASSERT_EQ(Offers(), std::vector<QString>{question});
    EXPECT_EQ(rec.service.shown.back(), (Message{question,
                                                 QStringLiteral("Měření"),
                                                 MessageIcon::Question,
                                                 MessageButtons::YesNo,
                                                 MessageAnswer::Yes,
                                                 {},
                                                 true}));

    ASSERT_NE(state.run.curve, nullptr);
    EXPECT_FALSE(state.run.saved);
    EXPECT_EQ(state.run.curve->recorded, startOfTheRun);
    const auto samples = SamplesOf(*state.run.curve);
    ASSERT_EQ(samples.size(), 601u);
    EXPECT_EQ(samples[600], CountedSample(600, 600));
    EXPECT_TRUE(SaveButtonEnabled());
    // The graph page took it as the run that has just ended.
    ASSERT_NE(state.view.firstCurve, nullptr);
    EXPECT_EQ(SamplesOf(*state.view.firstCurve), samples);
    EXPECT_TRUE(FileSystem::Exists(annasFile));

    SaveTheRun();
    EXPECT_TRUE(state.run.saved);
    EXPECT_FALSE(FileSystem::Exists(annasFile));
    EXPECT_EQ(std::filesystem::file_size("data/0/0/0.mer"), 601 * sampleSize);
}

// Only "Ne" confirmed by "Ano" discards the run. "Ne" and then "Ne", or a
// question left unanswered (Esc, the close box, the program ending), keep
// it, and it is offered again when its patient is opened next.
TEST_F(Recovery, OnlyAConfirmedNoDiscardsTheRun) {
    using enum MessageAnswer;
    struct Case {
        const char* name;
        std::deque<MessageAnswer> answers;
        bool confirmationAsked;
        bool discarded;
    };
    const Case cases[] = {
        {"Ne, then Ano", {No, Yes}, true, true},
        {"Ne, then Ne", {No, No}, true, false},
        {"Ne, then no answer", {No, Cancel}, true, false},
        {"no answer", {Cancel}, false, false},
    };
    const QString confirmation = QStringLiteral("Měření bude nenávratně smazáno. Opravdu?");
    LogInAsAnna();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeaveAnnasRun(601, true);
        // The run's markers go with it, and only with it.
        const std::string annasMarkers = MarkerFile::PathBeside(annasFile);
        ASSERT_TRUE(MarkerFile::Write(annasMarkers, {{7, "klid"}}).Succeeded());
        rec.service.shown.clear();
        OpenPatient(c.answers);
        EXPECT_EQ(Offers().size(), 1u);
        const auto asked = std::find_if(rec.service.shown.begin(), rec.service.shown.end(),
                                        [&](const Message& m) { return m.text == confirmation; });
        ASSERT_EQ(asked != rec.service.shown.end(), c.confirmationAsked);
        if (c.confirmationAsked) {
            EXPECT_EQ(asked->title, QStringLiteral("Měření"));
            EXPECT_EQ(asked->buttons, MessageButtons::YesNo);
            EXPECT_EQ(asked->defaultAnswer, No);
        }
        EXPECT_EQ(state.run.curve, nullptr);
        EXPECT_FALSE(SaveButtonEnabled());
        EXPECT_EQ(FileSystem::Exists(annasFile), !c.discarded);
        EXPECT_EQ(FileSystem::Exists(annasMarkers), !c.discarded);
        ASSERT_TRUE(mainWindow->ClosePatient());
        if (!c.discarded) {
            rec.service.shown.clear();
            OpenPatient({No, Yes});
            EXPECT_EQ(Offers().size(), 1u);
            EXPECT_FALSE(FileSystem::Exists(annasFile));
            EXPECT_FALSE(FileSystem::Exists(annasMarkers));
            ASSERT_TRUE(mainWindow->ClosePatient());
        }
    }
}

// The offer comes on the screen as a real box, every other message is
// recorded.
class OfferOnScreen : public MessageService {
public:
    explicit OfferOnScreen(MessageService& others) : recorded(others) {}
    MessageAnswer Show(const Message& message) override {
        if (message.text.startsWith(QStringLiteral("Nalezeno"))) {
            ++offers;
            return onScreen.Show(message);
        }
        return recorded.Show(message);
    }
    void Beep() override {}

    int offers = 0;

private:
    MessageService& recorded;
    QtMessageService onScreen;
};

// Esc and the offer's close box leave the question unanswered.
TEST_F(Recovery, EscOrTheCloseBoxOnTheOfferKeepTheRun) {
    LeaveAnnasRun(601, true);
    const std::string kept = ReadWholeFile(annasFile);
    LogInAsAnna();
    rec.service.shown.clear();
    const std::pair<const char*, std::function<void(QMessageBox&)>> ways[] = {
        {"Esc", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
        {"the close box", [](QMessageBox& box) { box.close(); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        OfferOnScreen messages(rec.service);
        const ScopedMessageService scope(messages);
        QObject watch;
        int shown = 0;
        WhenShown<QMessageBox>(watch, leave, &shown);
        OpenPatient({});
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(messages.offers, 1);
        EXPECT_EQ(state.run.curve, nullptr);
        EXPECT_EQ(ReadWholeFile(annasFile), kept);
        // Nothing asks whether to discard it; the patient's question alone
        // is recorded.
        EXPECT_EQ(rec.service.shown.size(), 1u) << rec.service.shown.back().text.toStdString();
        rec.service.shown.clear();
        ASSERT_TRUE(mainWindow->ClosePatient());
    }
    OpenPatient({MessageAnswer::Yes});
    ASSERT_NE(state.run.curve, nullptr);
    EXPECT_EQ(SamplesOf(*state.run.curve).size(), 601u);
}

TEST_F(Recovery, ARunWithoutAPatientIsOfferedAtOnceAfterTheLogin) {
    LeaveAnnasRun(101, false);
    rec.service.answers = {MessageAnswer::Ok, MessageAnswer::Yes};
    LogInAsAnna();
    EXPECT_EQ(Notice(), QStringLiteral("Máte 1 neuložené měření:\nbez pacienta: 1\n\n"
                                       "Měření bez pacienta bude nabídnuto hned."));
    ASSERT_EQ(Offers(), std::vector<QString>{QStringLiteral(
                            "Nalezeno neuložené měření z 15.03.2023 6:00:00 (1,00 s). Obnovit?")});
    ASSERT_NE(state.run.curve, nullptr);
    EXPECT_FALSE(state.run.saved);
    // It can be saved once a patient is open, as any run made without one.
    EXPECT_FALSE(SaveButtonEnabled());
    OpenPatient({});
    EXPECT_EQ(Offers().size(), 1u);
    EXPECT_TRUE(SaveButtonEnabled());
}

TEST_F(Recovery, ARunOfNobodyIsOfferedAtStartUp) {
    RecoveryRecorder recorder;
    ASSERT_TRUE(recorder.Start("data/obnova.per", RecoveryHeader::For(Session{}, startOfTheRun)));
    recorder.Append(CountedSample(0, 0));
    recorder.Finish();
    rec.service.answers = {MessageAnswer::Yes};
    ShowAndActivate();
    QTest::qWait(50);
    ASSERT_EQ(Offers(), std::vector<QString>{QStringLiteral(
                            "Nalezeno neuložené měření z 15.03.2023 6:00:00 (0,00 s). Obnovit?")});
    ASSERT_NE(state.run.curve, nullptr);
    EXPECT_EQ(state.run.recoveryFile, "data/obnova.per");
}

// Anna's run lies in her folder; a copy planted in Bara's folder still
// names Anna and is not offered either.
TEST_F(Recovery, AnotherDoctorNeverSeesTheOffer) {
    LeaveAnnasRun(601, false);
    const std::string annasBytes = ReadWholeFile(annasFile);
    WriteWholeFile("data/1/obnova.per", annasBytes);
    ShowAndActivate();
    state.session.doctor = StoredUsers().at(1);
    state.session.loggedIn = true;
    Q_EMIT mainWindow->findChild<LoginPage*>()->LoggedIn();
    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_EQ(state.run.curve, nullptr);
    EXPECT_EQ(ReadWholeFile(annasFile), annasBytes);
    EXPECT_EQ(ReadWholeFile("data/1/obnova.per"), annasBytes);
}

// A header cut short offers nothing and the file stays as it is; a torn
// tail offers the whole samples before it.
TEST_F(Recovery, ADamagedFileIsHandledSoundly) {
    LeaveAnnasRun(601, true);
    const std::string whole = ReadWholeFile(annasFile);
    WriteWholeFile(annasFile, whole.substr(0, headerSize - 2));
    LogInAsAnna();
    OpenPatient({});
    EXPECT_TRUE(Offers().empty());
    EXPECT_EQ(state.run.curve, nullptr);
    EXPECT_EQ(ReadWholeFile(annasFile), whole.substr(0, headerSize - 2));

    ASSERT_TRUE(mainWindow->ClosePatient());
    WriteWholeFile(annasFile, whole.substr(0, headerSize + 300 * sampleSize + 7));
    OpenPatient({MessageAnswer::Yes});
    ASSERT_EQ(Offers(), std::vector<QString>{QStringLiteral(
                            "Nalezeno neuložené měření z 15.03.2023 6:00:00 (2,99 s). Obnovit?")});
    ASSERT_NE(state.run.curve, nullptr);
    EXPECT_EQ(SamplesOf(*state.run.curve).size(), 300u);
}

// Taking another run would drop the one in memory, which is not saved.
TEST_F(Recovery, NothingIsOfferedWhileTheCurrentRunIsUnsaved) {
    LeaveAnnasRun(601, true);
    state.run.curve = std::make_unique<PressureCurve>();
    state.run.saved = false;
    LogInAsAnna();
    OpenPatient({MessageAnswer::Yes});
    EXPECT_TRUE(Offers().empty());
    EXPECT_TRUE(FileSystem::Exists(annasFile));
}

// Each run has a file of its own from its start: the next run never
// replaces it. A run's file goes when the run is saved or the doctor
// declines to save it; an unsaved run that the next run took the place of
// stays, to be offered.
TEST_F(Recovery, EachRunKeepsItsOwnFileUntilItIsSavedOrDiscarded) {
    LogInAsAnna();
    OpenPatient({});
    MakeARun();
    EXPECT_EQ(state.run.recoveryFile, annasFirstRun);
    const DayCount first = state.run.curve->recorded;
    auto kept = RecoveryFile::Read(annasFirstRun);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->header.BelongsTo(state.session));
    EXPECT_EQ(kept->header.recorded, first);

    QTest::qWait(20);
    MakeARun();
    EXPECT_EQ(state.run.recoveryFile, annasSecondRun);
    kept = RecoveryFile::Read(annasSecondRun);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->header.recorded, state.run.curve->recorded);
    kept = RecoveryFile::Read(annasFirstRun);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->header.recorded, first);

    // "Ne" to saving the second run.
    rec.service.answers = {MessageAnswer::No};
    ASSERT_TRUE(mainWindow->ClosePatient());
    EXPECT_FALSE(FileSystem::Exists(annasSecondRun));
    EXPECT_TRUE(FileSystem::Exists(annasFirstRun));

    OpenPatient({MessageAnswer::No, MessageAnswer::Yes});
    EXPECT_EQ(Offers().size(), 1u);
    EXPECT_FALSE(FileSystem::Exists(annasFirstRun));
    MakeARun();
    EXPECT_TRUE(FileSystem::Exists(annasFirstRun));
    SaveTheRun();
    EXPECT_FALSE(FileSystem::Exists(annasFirstRun));
    EXPECT_TRUE(state.run.recoveryFile.empty());
}

// A doctor who opens another patient and measures there keeps the run that
// was interrupted: he is told of it at his login, and it is offered when
// its patient is opened.
TEST_F(Recovery, ARunOfAnotherPatientNeverReplacesTheInterruptedOne) {
    LeaveAnnasRun(601, true);
    const std::string interrupted = ReadWholeFile(annasFile);
    LogInAsAnna();
    EXPECT_EQ(Notice(), QStringLiteral("Máte 1 neuložené měření:\nNovotny Jan (801231-1234): 1\n\n"
                                       "Měření pacienta bude nabídnuto k obnovení, až pacienta "
                                       "otevřete."));
    OpenPatient({}, QStringLiteral("7505051235"));
    EXPECT_TRUE(Offers().empty());
    MakeARun();
    SaveTheRun();
    MakeARun();
    rec.service.answers = {MessageAnswer::No};
    ASSERT_TRUE(mainWindow->ClosePatient());
    EXPECT_EQ(ReadWholeFile(annasFile), interrupted);

    OpenPatient({MessageAnswer::Yes});
    ASSERT_EQ(Offers(), std::vector<QString>{question});
    ASSERT_NE(state.run.curve, nullptr);
    EXPECT_EQ(SamplesOf(*state.run.curve).size(), 601u);
}

// The notice counts each of the doctor's runs once, by patient, and
// neither a damaged file nor another doctor's run that lies in his folder.
TEST_F(Recovery, TheLoginTellsHowManyRunsAreUnsavedAndOfWhichPatients) {
    LeaveAnnasRun(601, true);
    LeaveAnnasRun(5, false, "data/0/obnova2.per");
    LeaveAnnasRun(7, true, "data/0/obnova10.per");
    WriteWholeFile("data/0/obnova3.per", "VASKOBN1 damaged");
    {
        Session bara;
        bara.loggedIn = true;
        bara.doctor = StoredUsers().at(1);
        RecoveryRecorder recorder;
        ASSERT_TRUE(recorder.Start("data/0/obnova4.per", RecoveryHeader::For(bara, startOfTheRun)));
        recorder.Finish();
    }
    rec.service.answers = {MessageAnswer::Ok, MessageAnswer::Cancel};
    LogInAsAnna();
    EXPECT_EQ(Notice(), QStringLiteral("Máte 3 neuložená měření:\nNovotny Jan (801231-1234): 2\n"
                                       "bez pacienta: 1\n\nMěření pacienta bude nabídnuto k "
                                       "obnovení, až pacienta otevřete.\nMěření bez pacienta "
                                       "bude nabídnuto hned."));
    EXPECT_EQ(Offers().size(), 1u);
    EXPECT_EQ(RecoveryFile::PathsIn("data/0").size(), 5u);
}

// A run that closing drops without a question (there is no patient to
// ask about) stays in its file, to be offered at the next login.
TEST_F(Recovery, ARunDroppedWithoutAQuestionIsOfferedAgain) {
    LogInAsAnna();
    MakeARun();
    ASSERT_TRUE(FileSystem::Exists(annasFirstRun));
    ASSERT_TRUE(mainWindow->ClosePatient());
    EXPECT_TRUE(FileSystem::Exists(annasFirstRun));
    EXPECT_TRUE(state.run.recoveryFile.empty());
    MakeARun();
    EXPECT_EQ(state.run.recoveryFile, annasSecondRun);
    EXPECT_TRUE(FileSystem::Exists(annasFirstRun));
}

// The program in a child process, interrupted during its run or after it.
struct Interruption {
    const char* name;
    int signal;
    int seconds;          // the child's time axis
    bool afterTheRun;     // signalled once the run has ended, else during it
    MessageAnswer answer; // to the offer at the next start
};

void PrintTo(const Interruption& interruption, std::ostream* out) {
    *out << interruption.name;
}

// Waits until the child's output holds the line, or it has ended.
bool WaitForLine(QProcess& child, QByteArray& output, const QByteArray& line) {
    QElapsedTimer waited;
    waited.start();
    while (!output.contains(line) && child.state() != QProcess::NotRunning &&
           waited.elapsed() < 120000) {
        child.waitForReadyRead(100);
        output += child.readAllStandardOutput();
    }
    return output.contains(line);
}

class InterruptedProgram : public Recovery, public ::testing::WithParamInterface<Interruption> {};

TEST_P(InterruptedProgram, TheNextStartOffersEverySampleThatReachedTheDisk) {
    const Interruption& interruption = GetParam();
    QProcess child;
    child.setWorkingDirectory(QString::fromStdString(workDir.Path().string()));
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(RECOVERY_CHILD), {QString::number(interruption.seconds)});
    QByteArray output;
    ASSERT_TRUE(WaitForLine(child, output, "started")) << output.toStdString();

    // During the run: once two seconds have reached the disk.
    const std::size_t enough = interruption.afterTheRun ? 0 : 2 * RecoveryRecorder::samplesPerFlush;
    if (interruption.afterTheRun) {
        ASSERT_TRUE(WaitForLine(child, output, "ended"));
    }
    QElapsedTimer waited;
    waited.start();
    while (SamplesOnDisk(annasFirstRun) < enough && waited.elapsed() < 120000) {
        QTest::qWait(20);
    }
    const std::size_t onDisk = SamplesOnDisk(annasFirstRun);
    ASSERT_GE(onDisk, enough);
    ASSERT_EQ(::kill(pid_t(child.processId()), interruption.signal), 0);
    ASSERT_TRUE(child.waitForFinished(60000));
    if (interruption.signal == SIGKILL) {
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    } else {
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
    }

    const std::size_t expected = std::size_t(interruption.seconds) * 100 + 1;
    LogInAsAnna();
    // "Ne" is confirmed.
    OpenPatient({interruption.answer, MessageAnswer::Yes});
    const auto offers = Offers();
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^Nalezeno neuložené měření z \d\d\.\d\d\.\d{4} )"
                                          R"(\d{1,2}:\d\d:\d\d \(\d+,\d\d s\)\. Obnovit\?$)"))
            .match(offers[0])
            .hasMatch())
        << offers[0].toStdString();
    if (interruption.answer == MessageAnswer::No) {
        EXPECT_EQ(state.run.curve, nullptr);
        EXPECT_FALSE(FileSystem::Exists(annasFirstRun));
        EXPECT_FALSE(FileSystem::Exists("data/0/0/mer.per"));
        return;
    }

    // Every sample that had reached the file, each as the probe read it:
    // one readout before the first sample brought the lines to rest.
    ASSERT_NE(state.run.curve, nullptr);
    EXPECT_FALSE(state.run.saved);
    const auto samples = SamplesOf(*state.run.curve);
    ASSERT_GE(samples.size(), onDisk);
    if (interruption.afterTheRun) {
        EXPECT_EQ(samples.size(), expected);
    } else {
        EXPECT_LT(samples.size(), expected);
    }
    ASSERT_FALSE(samples.empty());
    const int firstCount = samples[0][0] | samples[0][1] << 8;
    EXPECT_EQ(firstCount, 1);
    for (std::uint16_t time = 0; time < samples.size(); ++time) {
        ASSERT_EQ(samples[time], CountedSample(firstCount + time, time)) << time;
    }

    // Saved, it is stored as a fresh run of these samples would be.
    SaveTheRun();
    EXPECT_FALSE(FileSystem::Exists(annasFirstRun));
    std::string sampleFile;
    for (const SampleWords& sample : samples) {
        for (const std::uint16_t word : sample) {
            std::array<std::uint8_t, 2> bytes{};
            WriteUInt16LE(bytes.data(), word);
            sampleFile.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
    }
    EXPECT_EQ(ReadWholeFile("data/0/0/0.mer"), sampleFile);
    const std::string index = ReadWholeFile("data/0/0/mer.per");
    ASSERT_EQ(index.size(), MeasurementRecord::size);
    EXPECT_EQ(index.substr(17, 9), std::string("0\0\0\0\0\0\0\0\0", 9));
}

INSTANTIATE_TEST_SUITE_P(
    , InterruptedProgram,
    ::testing::Values(Interruption{"KilledDuringTheRun", SIGKILL, 42, false, MessageAnswer::Yes},
                      Interruption{"KilledAfterTheRun", SIGKILL, 1, true, MessageAnswer::Yes},
                      Interruption{"KilledAndDeclined", SIGKILL, 42, false, MessageAnswer::No},
                      Interruption{"TerminatedDuringTheRun", SIGTERM, 42, false,
                                   MessageAnswer::Yes},
                      Interruption{"TerminatedWhileIdle", SIGTERM, 1, true, MessageAnswer::Yes}),
    [](const ::testing::TestParamInfo<Interruption>& tried) { return tried.param.name; });

// The program in a child process is ended while the offer is on its screen,
// unanswered: the run stays as it was and is offered at the next start.
struct EndWhileOffered {
    const char* name;
    int signal;
};

void PrintTo(const EndWhileOffered& ending, std::ostream* out) {
    *out << ending.name;
}

class InterruptedOffer : public Recovery, public ::testing::WithParamInterface<EndWhileOffered> {};

TEST_P(InterruptedOffer, TheRunStaysAndIsOfferedAgain) {
    LeaveAnnasRun(601, true);
    const std::string kept = ReadWholeFile(annasFile);
    QProcess child;
    child.setWorkingDirectory(QString::fromStdString(workDir.Path().string()));
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(RECOVERY_CHILD), {QStringLiteral("offer")});
    QByteArray output;
    ASSERT_TRUE(WaitForLine(child, output, "offered")) << output.toStdString();
    ASSERT_EQ(::kill(pid_t(child.processId()), GetParam().signal), 0);
    ASSERT_TRUE(child.waitForFinished(60000));
    if (GetParam().signal != SIGKILL) {
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    }
    EXPECT_EQ(ReadWholeFile(annasFile), kept);

    LogInAsAnna();
    OpenPatient({MessageAnswer::Yes});
    EXPECT_EQ(Offers(), std::vector<QString>{question});
    ASSERT_NE(state.run.curve, nullptr);
    EXPECT_EQ(SamplesOf(*state.run.curve).size(), 601u);
}

INSTANTIATE_TEST_SUITE_P(, InterruptedOffer,
                         ::testing::Values(EndWhileOffered{"Terminated", SIGTERM},
                                           EndWhileOffered{"HungUp", SIGHUP},
                                           EndWhileOffered{"Killed", SIGKILL}),
                         [](const ::testing::TestParamInfo<EndWhileOffered>& tried) {
                             return tried.param.name;
                         });

} // namespace
