/*
 * Exercises the patient page of a logged-in doctor. It covers looking patients up by birth number,
 * registering, editing, cancelling, deleting and moving them, and storage failures. The fixture
 * stores one patient and keeps a copy of the patients file to prove that refused or failed actions
 * leave it unchanged. It also replaces the page's close-patient callback with a counter, and
 * collects exceptions escaping the page's slots as "objectName,ClassName" strings. Mode folds the
 * visible state of the controls and the session's editing flag into one comparable value; a
 * derived fixture adds three doctors to test moving a patient.
 */
#include "doctors/PatientPage.h"
#include "../store/StoredPatients.h"
#include "ActiveWindow.h"
#include "LoggedActions.h"
#include "ModalDialog.h"
#include "RecordingMessageService.h"
#include "StoreChecks.h"
#include "doctors/MoveTargetDialog.h"
#include "model/AppState.h"
#include "model/Exceptions.h"
#include "platform/FileHandle.h"
#include "store/AuditLog.h"
#include "store/DataPaths.h"
#include "store/PatientsFile.h"
#include "widgets/Guarded.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace fs = std::filesystem;

// What a person sees of the page's state, and the page lock.
struct Mode {
    // Each flag is the enabled state of a control, except deleteShown, which is visibility, and
    // editingPatient, which is read from the session.
    bool birthNumber;
    bool details;
    bool changeDetails; // "&Změnit údaje"
    bool saveChanges;   // "&Uložit změny"
    bool cancelChanges; // "Zrušit změny"
    bool changePatient; // "Změnit pacienta"
    bool deleteShown;   // "Smazat pacienta"
    bool editingPatient;

    // Field-wise equality lets tests compare a whole state with EXPECT_EQ.
    bool operator==(const Mode&) const = default;
};

// Found by googletest when an EXPECT on Mode fails. It prints the eight flags in field order as 0
// and 1 digits, e.g. {00100100} for patientShown.
void PrintTo(const Mode& m, std::ostream* os) {
    *os << "{" << m.birthNumber << m.details << m.changeDetails << m.saveChanges << m.cancelChanges
        << m.changePatient << m.deleteShown << m.editingPatient << "}";
}

const Mode loggedOut{false, false, false, false, false, false, false, false};
const Mode patientShown{false, false, true, false, false, true, false, false};
// Editing shows the delete button, and save is only enabled once something changed; registering
// enables save at once and never shows delete.
const Mode editingUnchanged{false, true, false, false, true, false, true, true};
const Mode editingChanged{false, true, false, true, true, false, true, true};
const Mode registering{false, true, false, true, true, false, false, true};
// Only the birth number field is enabled. Whether the change-patient button is enabled differs
// between flows, so the caller states it.
Mode NoPatient(bool changePatient) {
    return {true, false, false, false, false, changePatient, false, false};
}

// The found-patient question names surname before first name.
const QString foundQuestion = QStringLiteral("Nalezen pacient Dvořák Petr - souhlasí?");
const QString unknownQuestion = QStringLiteral("Pacient není v evidenci - registrovat?");
const QString cancelQuestion = QStringLiteral("Skutečně si přejete zrušit provedené změny?");
const QString deleteQuestion =
    QStringLiteral("Skutečně si přejete smazat pacienta včetně všech údajů a měření?");
const QString diskAccessError = QStringLiteral("Chyba při přístupu na disk.");

// Types text as key presses, characters beyond ASCII included.
void Type(QWidget* widget, const QString& text) {
    // Sends each QChar as a key event carrying its text with Qt::Key_unknown. Characters beyond
    // ASCII reach the widget as typed input, which keyClicks with a char string cannot do.
    // Characters outside the Basic Multilingual Plane would be split into two events.
    for (const QChar character : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
    }
}

class PatientPageTest : public testing::Test {
protected:
    void SetUp() override {
        // The doctor is logged in before saving, because SavePatient stores under that doctor's
        // directory. The session patient is reset afterwards so the page starts with no patient,
        // and the file snapshot is taken last, with Petr in it.
        state.SetStartValues();
        LogInDoctorZero(state.session);
        // Petr Dvořák is stored with number 0 and notes.
        state.session.patient = MakePatient("111111-1111");
        ASSERT_TRUE(Stored(
            SavePatient(state.session, state.session.patient, QStringLiteral("stará\npoznámka"))));
        state.session.patient = PatientRecord();
        storedPatients = ReadWholeFile(patientsFile);

        // The handler keeps only the sender's object name and the exception's class name. This
        // lets tests tell which control raised which error.
        SetEscapedExceptionHandler([this](QObject* sender, const std::exception* exception) {
            escaped.push_back(sender->objectName() + QLatin1Char(',') +
                              QString::fromStdString(ExceptionClassName(*exception)));
        });
        // What closing the patient does to this page and the state.
        page.SetClosePatient([this] {
            ++closes;
            if (!closeAnswer) {
                return false;
            }
            state.session.patientLoaded = false;
            page.EnterNoPatientMode();
            return true;
        });
        ASSERT_TRUE(ShowActive(page));
        // Called directly, since no login page emits it here. It enables the birth number field
        // and gives it focus.
        page.LoggedIn();
    }
    // The handler captures this, so it is cleared before the fixture, and escaped with it, is
    // destroyed.
    void TearDown() override { SetEscapedExceptionHandler({}); }

    QLineEdit* Edit(const char* name) { return page.findChild<QLineEdit*>(name); }
    QPushButton* Button(const char* name) { return page.findChild<QPushButton*>(name); }
    QPlainTextEdit* NotesEdit() { return page.findChild<QPlainTextEdit*>("Memo1"); }
    void Click(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }

    // Also checks that all eight detail fields share the enabled state of the notes. A single
    // details flag can therefore stand for all of them.
    Mode CurrentMode() {
        // Moving the patient away is offered where deleting him is.
        EXPECT_EQ(Button("MovePatientButton")->isVisible(), Button("Button17")->isVisible());
        bool details = NotesEdit()->isEnabled();
        for (const char* field :
             {"Edit6", "Edit5", "Edit3", "Edit4", "Edit7", "Edit8", "Edit9", "Edit10"}) {
            EXPECT_EQ(Edit(field)->isEnabled(), details) << field;
        }
        return {Edit("MaskEdit1")->isEnabled(),  details,
                Button("Button11")->isEnabled(), Button("Button13")->isEnabled(),
                Button("Button15")->isEnabled(), Button("Button14")->isEnabled(),
                Button("Button17")->isVisible(), state.session.editingPatient};
    }

    // The texts of the eight detail fields and the notes.
    std::vector<QString> Shown() {
        std::vector<QString> texts;
        for (const char* field :
             {"Edit6", "Edit5", "Edit3", "Edit4", "Edit7", "Edit8", "Edit9", "Edit10"}) {
            texts.push_back(Edit(field)->text());
        }
        texts.push_back(NotesEdit()->toPlainText());
        return texts;
    }
    // Edit6 and Edit5 start empty. The notes placeholder ends in a line break.
    const std::vector<QString> placeholders = {"",   "",      "jméno", "příjmení",   "ulice",
                                               "čp", "město", "psč",   "poznámky:\n"};
    // Petr as shown after confirmation: insurer 111, empty Edit5, then name, surname, address and
    // the stored notes.
    const std::vector<QString> petr = {"111", "",     "Petr",  "Dvořák",         "Dlouha",
                                       "12",  "Brno", "60200", "stará\npoznámka"};

    void TypeBirthNumber(const char* digits) {
        Edit("MaskEdit1")->setFocus();
        // Moves the cursor to the start without selecting, so the digits fill the mask from the
        // first position and the dash is skipped.
        Edit("MaskEdit1")->home(false);
        // Ten digits fill the mask, which starts the lookup without Enter.
        QTest::keyClicks(Edit("MaskEdit1"), digits);
    }

    void ConfirmPetr() {
        // The queued Yes answers the found-patient question. A failed ASSERT here only leaves this
        // helper, and the test continues.
        rec.service.answers = {MessageAnswer::Yes};
        TypeBirthNumber("1111111111");
        ASSERT_EQ(rec.service.Texts(), std::vector<QString>{foundQuestion});
        rec.service.shown.clear();
    }

    // 2222222222 is not stored, so the unknown-patient question appears and Yes opens
    // registration.
    void StartRegistration(const char* digits = "2222222222") {
        rec.service.answers = {MessageAnswer::Yes};
        TypeBirthNumber(digits);
        ASSERT_EQ(rec.service.Texts(), std::vector<QString>{unknownQuestion});
        rec.service.shown.clear();
    }

    TempWorkDir dir;
    MessageRecorder rec;
    AppState state;
    PatientPage page{state.session, state.run, nullptr};
    // The spies are members declared after page, so they connect to an existing page and record
    // from SetUp on.
    QSignalSpy listsChanged{&page, &PatientPage::MeasurementListsChanged};
    QSignalSpy confirmed{&page, &PatientPage::PatientConfirmed};
    QSignalSpy saveButtons{&page, &PatientPage::SaveMeasurementButtonsEnabled};
    std::vector<QString> escaped;
    std::string storedPatients;
    int closes = 0;
    bool closeAnswer = true;
};

TEST_F(PatientPageTest, ControlsCarryTheirTextsLimitsAndStartDisabled) {
    // A separate page that never got LoggedIn shows the controls' initial state.
    PatientPage fresh(state.session, state.run, nullptr);
    EXPECT_EQ(fresh.objectName(), QStringLiteral("TabSheet2"));
    struct Field {
        const char* name;
        int maxLength;
        QString text;
    };
    const std::vector<Field> fields = {
        {"Edit6", 10, ""},         {"Edit5", 5, ""},       {"Edit3", 20, "jméno"},
        {"Edit4", 30, "příjmení"}, {"Edit7", 20, "ulice"}, {"Edit8", 10, "čp"},
        {"Edit9", 20, "město"},    {"Edit10", 6, "psč"},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        auto* edit = fresh.findChild<QLineEdit*>(f.name);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->maxLength(), f.maxLength);
        EXPECT_EQ(edit->text(), f.text);
        EXPECT_FALSE(edit->isEnabled());
    }
    auto* birthNumber = fresh.findChild<QLineEdit*>("MaskEdit1");
    // Eleven characters are ten digits and the dash. Unfilled positions show as stars.
    EXPECT_EQ(birthNumber->maxLength(), 11);
    EXPECT_FALSE(birthNumber->isEnabled());
    EXPECT_EQ(birthNumber->displayText(), QStringLiteral("******-****"));
    // Click focus takes Edit5 out of the tab order.
    EXPECT_EQ(fresh.findChild<QLineEdit*>("Edit5")->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(fresh.findChild<QPlainTextEdit*>("Memo1")->toPlainText(),
              QStringLiteral("poznámky:\n"));
    EXPECT_FALSE(fresh.findChild<QPlainTextEdit*>("Memo1")->isEnabled());

    const std::vector<std::pair<const char*, QString>> captions = {
        {"Button11", "&Změnit údaje"},   {"Button13", "&Uložit změny"},
        {"Button15", "Zrušit změny"},    {"Button14", "Změnit pacienta"},
        {"Button17", "Smazat pacienta"},
    };
    for (const auto& [name, caption] : captions) {
        auto* button = fresh.findChild<QPushButton*>(name);
        EXPECT_EQ(button->text(), caption) << name;
        // Only Button17 is enabled here, yet it stays hidden until a stored patient is edited.
        EXPECT_EQ(button->isEnabled(), name == std::string("Button17")) << name;
    }
    EXPECT_TRUE(fresh.findChild<QPushButton*>("Button17")->isHidden());
    EXPECT_EQ(fresh.findChild<QLabel*>("Label25")->text(), QStringLiteral("RČ:"));
    EXPECT_EQ(fresh.findChild<QLabel*>("Label24")->text(), QStringLiteral("pojišťovna:"));
    EXPECT_FALSE(state.session.patientDirty);
}

TEST_F(PatientPageTest, LoginEnablesTheBirthNumberAndLogoutDisablesTheWholePage) {
    EXPECT_EQ(CurrentMode(), NoPatient(false));
    EXPECT_EQ(QApplication::focusWidget(), Edit("MaskEdit1"));

    ConfirmPetr();
    // Logging out closes the patient first, then disables the page.
    Click("Button14");
    page.LoggedOut();
    EXPECT_EQ(CurrentMode(), loggedOut);
    EXPECT_EQ(Shown(), placeholders);
    EXPECT_EQ(Edit("MaskEdit1")->displayText(), QStringLiteral("******-****"));
}

TEST_F(PatientPageTest, ConfirmedPatientIsShownAndTheMeasurementPageTakesOver) {
    // With an unsaved run, confirming a patient emits one signal that enables the measurement save
    // buttons.
    state.run.saved = false; // a run recorded before the patient was chosen
    rec.service.answers = {MessageAnswer::Yes};
    TypeBirthNumber("1111111111");

    EXPECT_EQ(
        rec.service.shown,
        (std::vector<Message>{{foundQuestion, QStringLiteral("Nalezen pacient"),
                               MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::Yes}}));

    EXPECT_EQ(CurrentMode(), patientShown);
    EXPECT_EQ(Shown(), petr);
    EXPECT_EQ(Edit("MaskEdit1")->displayText(), QStringLiteral("111111-1111"));
    EXPECT_TRUE(state.session.patientLoaded);
    EXPECT_FALSE(state.session.patientDirty);
    EXPECT_EQ(listsChanged.count(), 1);
    EXPECT_EQ(confirmed.count(), 1);
    ASSERT_EQ(saveButtons.count(), 1);
    EXPECT_EQ(saveButtons[0][0].toBool(), true);
    EXPECT_EQ(closes, 0);
}

TEST_F(PatientPageTest, RefusedPatientIsClosedAndEveryFilledNumberIsLookedUpAgain) {
    // Each refusal closes the patient and empties the number. The same number typed again is
    // looked up again, so attempt n has n questions and n closes in total.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        rec.service.answers = {MessageAnswer::No};
        TypeBirthNumber("1111111111");
        EXPECT_EQ(rec.service.Texts().size(), std::size_t(attempt));
        EXPECT_EQ(closes, attempt);
        EXPECT_FALSE(state.session.patientLoaded);
        EXPECT_EQ(Edit("MaskEdit1")->displayText(), QStringLiteral("******-****"));
        EXPECT_EQ(QApplication::focusWidget(), Edit("MaskEdit1"));
        EXPECT_EQ(CurrentMode(), NoPatient(false));
        EXPECT_EQ(Shown(), placeholders);
    }
    EXPECT_EQ(confirmed.count(), 0);
}

TEST_F(PatientPageTest, UnknownPatientRefusedLeavesAnEmptyFieldAndNothingStored) {
    rec.service.answers = {MessageAnswer::No};
    TypeBirthNumber("2222222222");
    EXPECT_EQ(
        rec.service.shown,
        (std::vector<Message>{{unknownQuestion, QStringLiteral("Neznámý pacient"),
                               MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::No}}));
    EXPECT_EQ(Edit("MaskEdit1")->displayText(), QStringLiteral("******-****"));
    EXPECT_EQ(QApplication::focusWidget(), Edit("MaskEdit1"));
    EXPECT_EQ(CurrentMode(), NoPatient(false));
    // Byte-for-byte equal to the snapshot: refusing registration writes nothing.
    EXPECT_EQ(ReadWholeFile(patientsFile), storedPatients);
    EXPECT_EQ(listsChanged.count(), 0);
}

TEST_F(PatientPageTest, RegistrationStoresThePlaceholdersAsTyped) {
    state.run.saved = false;
    StartRegistration();
    EXPECT_EQ(CurrentMode(), registering);
    EXPECT_EQ(QApplication::focusWidget(), Edit("Edit3"));
    EXPECT_EQ(Edit("MaskEdit1")->displayText(), QStringLiteral("222222-2222"));
    ASSERT_EQ(saveButtons.count(), 1);
    EXPECT_TRUE(saveButtons[0][0].toBool());

    // Saving without typing stores the placeholder texts as the new patient's data.
    Click("Button13");

    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_EQ(CurrentMode(), patientShown);
    EXPECT_TRUE(state.session.patientLoaded);
    // Petr holds directory number 0, so the new patient gets 1.
    EXPECT_EQ(state.session.patient.dirNumber, "1");
    const auto patients = ReadPatients();
    ASSERT_EQ(patients.size(), 2u);
    EXPECT_EQ(patients[1].birthNumber, "222222-2222");
    EXPECT_EQ(patients[1].firstName.Text(), QStringLiteral("jméno"));
    EXPECT_EQ(patients[1].surname.Text(), QStringLiteral("příjmení"));
    EXPECT_EQ(patients[1].postcode.Text(), QStringLiteral("psč"));
    EXPECT_TRUE(patients[1].insurer.Empty());
    EXPECT_TRUE(patients[1].namePrefix.Empty());
    // The notes placeholder is written with its line break as CR LF, one byte per character.
    EXPECT_EQ(ReadWholeFile("data/0/1.mem"), "pozn\xE1mky:\r\n");
    EXPECT_EQ(listsChanged.count(), 1);
    EXPECT_EQ(confirmed.count(), 0);
}

// The program puts the focus into a detail field with its text selected,
// so what the doctor types there replaces the placeholder or the stored
// value instead of being added to it.
TEST_F(PatientPageTest, TypingWhereTheProgramPutTheFocusReplacesTheFieldsText) {
    struct Case {
        const char* name;
        std::function<void()> start;
        const char* field;
        QString typed;
        std::function<QString()> stored;
    };
    // Registration puts focus in Edit3 and editing in Edit6, each with its text selected. The
    // stored value must equal only what was typed.
    const Case cases[] = {
        {"registering", [this] { StartRegistration(); }, "Edit3", QStringLiteral("Petr"),
         [] { return ReadPatients().at(1).firstName.Text(); }},
        {"changing details",
         [this] {
             ConfirmPetr();
             Click("Button11");
         },
         "Edit6", QStringLiteral("205"), [] { return ReadPatients().at(0).insurer.Text(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.start();
        ASSERT_EQ(QApplication::focusWidget(), Edit(c.field));
        Type(QApplication::focusWidget(), c.typed);
        EXPECT_EQ(Edit(c.field)->text(), c.typed);
        Click("Button13");
        EXPECT_EQ(c.stored(), c.typed);
        // Closes the patient so the next case starts from no patient.
        Click("Button14");
    }
}

TEST_F(PatientPageTest, CancelledRegistrationReturnsToNoPatient) {
    state.run.saved = false;
    StartRegistration();
    Type(Edit("Edit3"), QStringLiteral("Eva"));
    NotesEdit()->appendPlainText(QStringLiteral("alergie"));
    EXPECT_EQ(CurrentMode(), registering);

    // Esc presses "Zrušit změny"; No keeps everything as typed.
    rec.service.answers = {MessageAnswer::No};
    // Escape in a detail field works as the cancel button.
    QTest::keyClick(Edit("Edit3"), Qt::Key_Escape);
    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].text, cancelQuestion);
    EXPECT_EQ(rec.service.shown[0].title, QStringLiteral("Změna údajů"));
    EXPECT_EQ(rec.service.shown[0].defaultAnswer, MessageAnswer::No);
    EXPECT_EQ(CurrentMode(), registering);
    EXPECT_EQ(Edit("Edit3")->text(), QStringLiteral("Eva"));

    rec.service.answers = {MessageAnswer::Yes};
    Click("Button15");
    // After a cancelled registration the change-patient button stays enabled, unlike after the
    // refusals above.
    EXPECT_EQ(CurrentMode(), NoPatient(true));
    EXPECT_EQ(Shown(), placeholders);
    EXPECT_EQ(Edit("MaskEdit1")->displayText(), QStringLiteral("******-****"));
    EXPECT_EQ(QApplication::focusWidget(), Edit("MaskEdit1"));
    EXPECT_FALSE(state.session.patientLoaded);
    EXPECT_FALSE(state.session.patientDirty);
    ASSERT_EQ(saveButtons.count(), 2);
    // The second emission disables the save buttons again.
    EXPECT_FALSE(saveButtons[1][0].toBool());
    EXPECT_EQ(ReadWholeFile(patientsFile), storedPatients);
}

TEST_F(PatientPageTest, CancelledEditRestoresTheStoredDetailsAndNotes) {
    ConfirmPetr();
    Click("Button11");
    EXPECT_EQ(CurrentMode(), editingUnchanged);
    EXPECT_EQ(QApplication::focusWidget(), Edit("Edit6"));

    // Without a change there is nothing to ask.
    Click("Button15");
    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_EQ(CurrentMode(), patientShown);

    Click("Button11");
    // Typing and replacing the notes make the edit dirty, which enables save and makes cancel ask.
    Type(Edit("Edit4"), QStringLiteral("ová"));
    NotesEdit()->setPlainText(QStringLiteral("jiná"));
    EXPECT_EQ(CurrentMode(), editingChanged);
    EXPECT_TRUE(state.session.patientDirty);

    rec.service.answers = {MessageAnswer::Yes};
    Click("Button15");
    EXPECT_EQ(rec.service.Texts(), std::vector<QString>{cancelQuestion});
    // Cancel restores the stored details and notes, and the file stays untouched.
    EXPECT_EQ(Shown(), petr);
    EXPECT_EQ(CurrentMode(), patientShown);
    EXPECT_TRUE(state.session.patientLoaded);
    EXPECT_FALSE(state.session.patientDirty);
    EXPECT_EQ(ReadWholeFile(patientsFile), storedPatients);
}

TEST_F(PatientPageTest, SavedEditIsStoredInPlace) {
    ConfirmPetr();
    Click("Button11");
    // Selecting everything first makes the typed city replace the stored one.
    Edit("Edit9")->selectAll();
    Type(Edit("Edit9"), QStringLiteral("Plzeň"));
    NotesEdit()->setPlainText(QStringLiteral("řádek 1\nřádek 2"));
    Click("Button13");

    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_EQ(CurrentMode(), patientShown);
    EXPECT_FALSE(state.session.patientDirty);
    const auto patients = ReadPatients();
    ASSERT_EQ(patients.size(), 1u);
    EXPECT_EQ(patients[0].city.Text(), QStringLiteral("Plzeň"));
    EXPECT_EQ(patients[0].dirNumber, "0");
    // Lines are joined by CR LF with no trailing break. Characters are written one byte each.
    EXPECT_EQ(ReadWholeFile("data/0/0.mem"), "\xF8\xE1\x64\x65k 1\r\n\xF8\xE1\x64\x65k 2");
    // Once for confirming and once for saving.
    EXPECT_EQ(listsChanged.count(), 2);
}

TEST_F(PatientPageTest, FailedStoreKeepsTheRegistrationOrEditAsTyped) {
    // An exclusive read handle keeps the page from using the patients file until Close.
    FileHandle holder =
        FileHandle::Open(patientsFile, FileHandle::Access::Read, FileHandle::Creation::MustExist,
                         FileHandle::Sharing::Exclusive);
    ASSERT_TRUE(holder.IsOpen());

    // Looked up while the file is held: said so, then offered as unknown.
    rec.service.answers = {MessageAnswer::Ok, MessageAnswer::Yes};
    TypeBirthNumber("2222222222");
    EXPECT_EQ(rec.service.Texts(), (std::vector<QString>{diskAccessError, unknownQuestion}));
    rec.service.shown.clear();
    Type(Edit("Edit3"), QStringLiteral("Eva"));

    Click("Button13");
    EXPECT_EQ(rec.service.Texts(), (std::vector<QString>{diskAccessError, diskAccessError}));
    EXPECT_EQ(CurrentMode(), registering);
    EXPECT_EQ(Edit("Edit3")->text(), QStringLiteral("Eva"));
    EXPECT_FALSE(state.session.patientLoaded);
    EXPECT_EQ(listsChanged.count(), 0);

    holder.Close();
    rec.service.shown.clear();
    // The same save retried after the file is released succeeds with the typed data.
    Click("Button13");
    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_EQ(CurrentMode(), patientShown);
    EXPECT_EQ(ReadPatients()[1].firstName.Text(), QStringLiteral("Eva"));

    // Editing a stored patient: the edit stays open and memory keeps the
    // stored record.
    Click("Button11");
    Type(Edit("Edit4"), QStringLiteral("X"));
    // A copy taken before the failing save, to show that memory is not overwritten with the edited
    // values.
    const PatientRecord stored = state.session.patient;
    holder = FileHandle::Open(patientsFile, FileHandle::Access::Read,
                              FileHandle::Creation::MustExist, FileHandle::Sharing::Exclusive);
    Click("Button13");
    EXPECT_EQ(rec.service.Texts(), (std::vector<QString>{diskAccessError, diskAccessError}));
    EXPECT_EQ(CurrentMode(), editingChanged);
    EXPECT_EQ(PatientBytes(state.session.patient), PatientBytes(stored));
    EXPECT_TRUE(state.session.patientLoaded);
    EXPECT_TRUE(state.session.patientDirty);
}

// The record is stored; the notes that could not follow it reach the
// program-wide handler, and the measurement lists are not refilled.
TEST_F(PatientPageTest, NotesThatCannotBeWrittenReachTheProgramWideHandler) {
    ConfirmPetr();
    const int listsBefore = int(listsChanged.count());
    // A directory where the notes file should be makes writing the notes fail after the record
    // itself was stored.
    fs::remove("data/0/0.mem");
    fs::create_directory("data/0/0.mem");
    Click("Button11");
    Edit("Edit9")->selectAll();
    Type(Edit("Edit9"), QStringLiteral("Plzeň"));
    Click("Button13");

    // The exception leaves the save button's slot as EFCreateError and is not shown as a message.
    EXPECT_EQ(escaped, std::vector<QString>{QStringLiteral("Button13,EFCreateError")});
    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_EQ(ReadPatients()[0].city.Text(), QStringLiteral("Plzeň"));
    EXPECT_EQ(listsChanged.count(), listsBefore);
}

// A patient born before 1954 has nine digits: Enter ends the number, and
// it is stored as typed; an earlier record with ten digits stays as it was.
TEST_F(PatientPageTest, NineDigitBirthNumberIsEndedWithEnter) {
    auto* birthNumber = Edit("MaskEdit1");
    TypeBirthNumber("480512123");
    EXPECT_EQ(birthNumber->displayText(), QStringLiteral("480512-123*"));
    EXPECT_TRUE(rec.service.shown.empty());

    // Enter on fewer digits looks nothing up.
    birthNumber->setCursorPosition(8);
    QTest::keyClick(birthNumber, Qt::Key_Backspace);
    QTest::keyClick(birthNumber, Qt::Key_Return);
    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_TRUE(escaped.empty());
    birthNumber->clear();

    state.run.saved = false;
    rec.service.answers = {MessageAnswer::Yes};
    TypeBirthNumber("480512123");
    // With nine digits, Enter ends the number and starts the lookup.
    QTest::keyClick(birthNumber, Qt::Key_Return);
    ASSERT_EQ(rec.service.Texts(), std::vector<QString>{unknownQuestion});
    rec.service.shown.clear();
    EXPECT_EQ(CurrentMode(), registering);
    Click("Button13");
    EXPECT_TRUE(rec.service.shown.empty());
    const auto patients = ReadPatients();
    ASSERT_EQ(patients.size(), 2u);
    EXPECT_EQ(patients[1].birthNumber, "480512-123");
    // The earlier record's bytes are unchanged, and the new record starts with the nine-digit
    // number and dash padded by two zero bytes.
    EXPECT_EQ(ReadWholeFile(patientsFile).substr(0, storedPatients.size()), storedPatients);
    const std::string record = ReadWholeFile(patientsFile).substr(storedPatients.size(), 12);
    EXPECT_EQ(record, std::string("480512-123\0\0", 12));

    // Found again by the same nine digits.
    Click("Button14");
    rec.service.answers = {MessageAnswer::Yes};
    TypeBirthNumber("480512123");
    QTest::keyClick(birthNumber, Qt::Key_Return);
    ASSERT_EQ(rec.service.shown.size(), 1u);
    // The registration stored the placeholders, so the found patient is named by them.
    EXPECT_EQ(rec.service.shown[0].text,
              QStringLiteral("Nalezen pacient příjmení jméno - souhlasí?"));
    EXPECT_EQ(CurrentMode(), patientShown);
    EXPECT_EQ(state.session.patient.birthNumber, "480512-123");
}

TEST_F(PatientPageTest, BirthNumberWithAGapIsRefusedWithoutALookup) {
    auto* birthNumber = Edit("MaskEdit1");
    TypeBirthNumber("12");
    // Position 7 is just after the dash, so positions 2 to 5 stay empty.
    birthNumber->setCursorPosition(7);
    QTest::keyClicks(birthNumber, "345");
    EXPECT_TRUE(escaped.empty());
    EXPECT_EQ(rec.service.beeps, 0);

    // The last digit fills the mask while a gap remains. This raises EDBEditError, beeps once and
    // moves the cursor back to the first gap.
    QTest::keyClicks(birthNumber, "6");
    EXPECT_EQ(birthNumber->displayText(), QStringLiteral("12****-3456"));
    EXPECT_EQ(escaped, std::vector<QString>{QStringLiteral("MaskEdit1,EDBEditError")});
    EXPECT_EQ(rec.service.beeps, 1);
    EXPECT_EQ(birthNumber->cursorPosition(), 2);
    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_FALSE(state.session.patientLoaded);

    // The main window's handler empties the field; that asks nothing.
    birthNumber->clear();
    EXPECT_EQ(escaped.size(), 1u);
    EXPECT_TRUE(rec.service.shown.empty());
    EXPECT_EQ(CurrentMode(), NoPatient(false));
}

TEST_F(PatientPageTest, DeletingIsOfferedOnlyWhileEditingAndAsksFirst) {
    ConfirmPetr();
    EXPECT_FALSE(Button("Button17")->isVisible());
    Click("Button11");
    ASSERT_TRUE(Button("Button17")->isVisible());

    rec.service.answers = {MessageAnswer::No};
    Click("Button17");
    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].text, deleteQuestion);
    EXPECT_EQ(rec.service.shown[0].title, QStringLiteral("Mazání"));
    EXPECT_EQ(rec.service.shown[0].defaultAnswer, MessageAnswer::No);
    EXPECT_EQ(CurrentMode(), editingUnchanged);
    EXPECT_TRUE(fs::exists("data/0/0.mem"));
    // value_or counts an unreadable log as empty, giving a baseline for the count below.
    const std::size_t loggedBefore = AuditLog().Read().value_or(std::vector<AuditEntry>{}).size();

    rec.service.answers = {MessageAnswer::Yes};
    Click("Button17");
    // The deletion, and only it, is logged with the patient it removed.
    const auto logged = AuditLog().Read();
    ASSERT_TRUE(logged.has_value());
    // Exactly one new entry: the refused attempt logged nothing.
    ASSERT_EQ(logged->size(), loggedBefore + 1);
    EXPECT_EQ(logged->back().action, QStringLiteral("patient-deleted"));
    EXPECT_EQ(logged->back().who, AuditWho(state.session.doctor));
    EXPECT_EQ(logged->back().Field(QStringLiteral("patient")),
              AuditText(state.session.patient.birthNumber.View()));
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(state.session.patientLoaded);
    EXPECT_FALSE(state.session.editingPatient);
    EXPECT_FALSE(state.session.patientDirty);
    // Petr's measurement directory and notes file are removed, and he was the only record, so the
    // patients file is empty.
    EXPECT_FALSE(fs::exists("data/0/0"));
    EXPECT_FALSE(fs::exists("data/0/0.mem"));
    EXPECT_EQ(ReadWholeFile(patientsFile), "");
    EXPECT_EQ(QApplication::focusWidget(), Edit("MaskEdit1"));
    EXPECT_EQ(CurrentMode(), NoPatient(false));
}

TEST_F(PatientPageTest, ChangingThePatientClosesHimUnlessTheDoctorCancels) {
    ConfirmPetr();
    closeAnswer = false;
    // Focus starts elsewhere, so the check below shows that a refused close leaves it there.
    Button("Button11")->setFocus();
    Click("Button14");
    EXPECT_EQ(closes, 1);
    EXPECT_NE(QApplication::focusWidget(), Edit("MaskEdit1"));

    closeAnswer = true;
    Click("Button14");
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(QApplication::focusWidget(), Edit("MaskEdit1"));
    EXPECT_EQ(CurrentMode(), NoPatient(false));
}

TEST_F(PatientPageTest, FieldsRefuseWhatWindows1250CannotHold) {
    StartRegistration();
    Edit("Edit4")->clear();
    // Š, ť and € have Windows-1250 codes and stay; Ж has none and is dropped.
    Type(Edit("Edit4"), QStringLiteral("Šťa€Жa"));
    EXPECT_EQ(Edit("Edit4")->text(), QStringLiteral("Šťa€a"));

    // Pasted text is filtered too: the emoji and Ж vanish, the line break stays.
    NotesEdit()->setPlainText(QStringLiteral("a😀b\nЖc"));
    EXPECT_EQ(NotesEdit()->toPlainText(), QStringLiteral("ab\nc"));
    NotesEdit()->moveCursor(QTextCursor::End);
    Type(NotesEdit(), QStringLiteral("ďЖ"));
    EXPECT_EQ(NotesEdit()->toPlainText(), QStringLiteral("ab\ncď"));
    // Shift+Enter breaks the line as Enter does.
    QTest::keyClick(NotesEdit(), Qt::Key_Return, Qt::ShiftModifier);
    Type(NotesEdit(), QStringLiteral("e"));
    EXPECT_EQ(NotesEdit()->toPlainText(), QStringLiteral("ab\ncď\ne"));

    Click("Button13");
    EXPECT_EQ(ReadPatients()[1].surname.Text(), QStringLiteral("Šťa€a"));
    // Each line break is stored as CR LF and ď as one byte.
    EXPECT_EQ(ReadWholeFile("data/0/1.mem"), "ab\r\nc\xEF\r\ne");
}

TEST_F(PatientPageTest, UnreadableNotesStopTheConfirmationThroughTheProgramWideHandler) {
    // A directory in place of the notes file makes reading it fail while Petr is confirmed.
    fs::remove("data/0/0.mem");
    fs::create_directory("data/0/0.mem");
    rec.service.answers = {MessageAnswer::Yes};
    TypeBirthNumber("1111111111");
    // The read error escapes from the birth number field's slot. PatientConfirmed is never
    // emitted, although the record is already loaded.
    EXPECT_EQ(escaped, std::vector<QString>{QStringLiteral("MaskEdit1,EReadError")});
    EXPECT_EQ(confirmed.count(), 0);
    EXPECT_TRUE(state.session.patientLoaded);
}

} // namespace

namespace {

// Petr's doctor Anna (data/0) has colleagues Bara (data/1) and Cyril
// (data/2); Cyril is chosen as the target, second in the list.
class PatientMoveFromPageTest : public PatientPageTest {
protected:
    // Writes the users file from three records built with ToBytes, in anna, bara, cyril order, and
    // creates each doctor's data directory. cyril gets only login and directory, which is what a
    // session needs to search his patients.
    void SetUp() override {
        PatientPageTest::SetUp();
        std::string users;
        for (const auto& [login, directory] :
             {std::pair{"anna", "0"}, std::pair{"bara", "1"}, std::pair{"cyril", "2"}}) {
            UserRecord doctor;
            doctor.login.Set(login);
            doctor.directory.Set(directory);
            doctor.surname.Set(login);
            const UserRecord::Bytes bytes = doctor.ToBytes();
            users.append(bytes.begin(), bytes.end());
            ASSERT_TRUE(EnsureDirectory(std::string("data/") + directory).HasValue());
        }
        WriteWholeFile(DataPaths::usersFile, users);
        cyril.login.Set("cyril");
        cyril.directory.Set("2");
    }

    // Opens the move from the edited patient's page and picks Cyril.
    void MoveToCyril() {
        ConfirmPetr();
        Click("Button11");
        ASSERT_TRUE(Button("MovePatientButton")->isVisible());
        int shown = 0;
        // Registered before the click, because the click does not return until the dialog closes.
        // The list holds the two colleagues and not anna herself, and cyril is second.
        WhenShown<MoveTargetDialog>(
            page,
            [](MoveTargetDialog& dialog) {
                auto* choice = dialog.findChild<QComboBox*>("MoveTargetChoice");
                EXPECT_EQ(choice->count(), 2);
                EXPECT_EQ(choice->itemText(1), QStringLiteral("cyril (cyril)"));
                choice->setCurrentIndex(1);
                dialog.findChild<QPushButton*>("MoveConfirmButton")->click();
            },
            &shown);
        Click("MovePatientButton");
        EXPECT_EQ(shown, 1);
    }

    UserRecord cyril;
};

TEST_F(PatientMoveFromPageTest, PatientMovesToTheChosenDoctorAndIsClosed) {
    const std::string notes = ReadWholeFile("data/0/0.mem");
    // The move empties anna's patients file, keeps Petr's notes under cyril's directory with the
    // directory number given there, and closes the patient once.
    MoveToCyril();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(ReadWholeFile(patientsFile), "");
    Session atCyril;
    atCyril.doctor = cyril;
    atCyril.loggedIn = true;
    ASSERT_TRUE(Found(FindPatient(atCyril, "111111-1111")));
    EXPECT_EQ(ReadWholeFile("data/2/" + std::string(atCyril.patient.dirNumber.View()) + ".mem"),
              notes);
    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].text,
              QStringLiteral("Pacient s rodným číslem 111111-1111 byl přesunut k lékaři cyril "
                             "(cyril)."));
    EXPECT_EQ(CurrentMode(), NoPatient(false));
    EXPECT_FALSE(state.session.editingPatient);
    EXPECT_EQ(LoggedActions().back(),
              "anna patient-moved doctor=anna patient=111111-1111 to=cyril");
}

TEST_F(PatientMoveFromPageTest, TargetWithTheBirthNumberRefusesWithTheMovesMessage) {
    Session atCyril;
    atCyril.doctor = cyril;
    atCyril.loggedIn = true;
    // Cyril already has a patient with Petr's birth number but a different name, so the move must
    // be refused.
    ASSERT_TRUE(Stored(SavePatient(atCyril, MakePatient("111111-1111", "Jiný"), QString())));
    MoveToCyril();
    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].text,
              QStringLiteral("Pacienta nelze přesunout: cílový lékař už má v evidenci pacienta se "
                             "stejným rodným číslem (přesun anna → cyril)."));
    // A refused move leaves anna's patients file exactly as stored.
    EXPECT_EQ(ReadWholeFile(patientsFile), storedPatients);
}

} // namespace
