/*
 * Drives the measurement info page through its named child widgets, on a store the fixture fills
 * on disk, and checks what the page lists, shows, edits, deletes and exports. Runs are kept
 * through MeasurementStore, so every test works on real index, sample, notes and marker files.
 * Tests reach the error paths by removing or overwriting those files. The page's signals are
 * counted in fields the constructor connects, so a test can read how often the lists were filled
 * or reset and how often the current run became unsaved. GraphListsTest wires the same page to a
 * graph page, whose two combo boxes must offer what the info page lists and load a stored run when
 * one is chosen.
 */
#include "measurement/InfoPage.h"
#include "ActiveWindow.h"
#include "ModalDialog.h"
#include "StoredMeasurements.h"
#include "export/CsvExport.h"
#include "export/PhaseCsv.h"
#include "graph/GraphPage.h"
#include "graph/StoredMeasurementLoader.h"
#include "measurement/SaveMeasurementDialog.h"
#include "model/Exceptions.h"
#include "model/ReportError.h"
#include "store/AuditLog.h"
#include "store/MeasurementStore.h"
#include "store/RecoveryFile.h"
#include "widgets/PaintBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace {

namespace fs = std::filesystem;

// The text the page shows when the store is damaged or cannot be read. Several tests expect it
// once, or twice in a row, among the messages shown.
const QString databaseAccessError = QStringLiteral("Chyba při přístupu do databáze.");

// Builds the page on the fixture's session and run and attaches a save dialog. The counting fields
// change only through the connections made in the constructor. A test that wants counts from a
// given point clears them itself, as ListsNothingWithoutASoundIndex does before each case.
class InfoPageTest : public StoredMeasurementsFixture, public testing::Test {
protected:
    InfoPageTest() {
        // EditsTheNotesInTheSaveDialog expects the notes button to open this dialog, so it is
        // attached before any test can click Button22.
        page.AttachSaveDialog(saveDialog);
        // Each fill appends the entries it hands on, newest first. A test can then compare them
        // with what the graph page's lists would receive.
        QObject::connect(&page, &InfoPage::MeasurementListsFilled, &page,
                         [this](const QStringList& entries) { filled.push_back(entries); });
        QObject::connect(&page, &InfoPage::MeasurementListsReset, &page, [this] { ++resets; });
        QObject::connect(&page, &InfoPage::CurrentRunUnsaved, &page, [this] { ++unsaved; });
    }

    // Stores a run recorded on that day of March 2003 with these notes.
    void Store(int day, const QString& notes) {
        // Two samples recorded at 14:07:09. The page lists runs to the minute, which is why every
        // entry ends in 14:07.
        state.run.curve = MakeRun(2, DateTimeAt(QDate(2003, 3, day), QTime(14, 7, 9)));
        // The store returns the number the run was kept under. RecordStored marks the current run
        // as saved under it. The deletion test relies on this when it deletes that number and
        // expects the run to become unsaved.
        const Result<FixedText<9>> stored =
            MeasurementStore(state.session, state.run).StoreCurrentMeasurement(notes);
        // A failed assertion leaves only this helper. The calling test goes on with the failure
        // recorded, so callers check nothing that depends on a failed store.
        ASSERT_TRUE(stored.HasValue());
        state.run.RecordStored(stored.Value());
    }

    // Finds a child of the page by its object name. If there is none it throws with that name, so
    // a renamed widget fails the test and names the widget instead of crashing on a null pointer.
    template <class T> T& Get(const char* name) {
        T* widget = page.findChild<T*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            throw std::runtime_error(name);
        }
        return *widget;
    }
    QString Text(const char* label) { return Get<QLabel>(label).text(); }
    QListWidget& List() { return Get<QListWidget>("ListBox1"); }
    QString Notes() { return Get<QPlainTextEdit>("Memo2").toPlainText(); }
    // Reads the list's items from top to bottom. Once the list is filled, that order is newest
    // first.
    QStringList Entries() {
        QStringList entries;
        for (int i = 0; i < List().count(); ++i) {
            entries.append(List().item(i)->text());
        }
        return entries;
    }
    // The date, time and names the page shows.
    QStringList Shown() {
        // Surname, first name, date and time, in the order the expectations below read them.
        return {Text("Label20"), Text("Label11"), Text("Label18"), Text("Label19")};
    }
    // Returns the notes button's state and, along the way, checks that the delete button agrees
    // with it. The tests always expect the two to be enabled or disabled together.
    bool ButtonsEnabled() {
        const bool edit = Get<QPushButton>("Button22").isEnabled();
        EXPECT_EQ(edit, Get<QPushButton>("Button20").isEnabled());
        return edit;
    }

    // Members are built in declaration order and destroyed in reverse. This dialog therefore
    // exists before the page's constructor runs and outlives the page it is attached to.
    SaveMeasurementDialog saveDialog{nullptr};
    // Built on the fixture's session and run. Changes a test makes to that state show on the
    // page's next fill or entry.
    InfoPage page{state.session, state.run, nullptr};
    std::vector<QStringList> filled;
    int resets = 0;
    int unsaved = 0;
};

// Checks the page as it is built, before any fill: object names, button captions, read-only notes
// and the relative size and place of the four labels.
TEST_F(InfoPageTest, StartsEmptyWithItsButtonsDisabled) {
    EXPECT_EQ(page.objectName(), "TabSheet6");
    EXPECT_EQ(List().count(), 0);
    EXPECT_EQ(Shown(), QStringList({"", "", "", ""}));
    EXPECT_EQ(Get<QPushButton>("Button22").text(), "&Editovat poznámky");
    EXPECT_EQ(Get<QPushButton>("Button20").text(), "&Smazat");
    EXPECT_FALSE(ButtonsEnabled());
    QPlainTextEdit& notes = Get<QPlainTextEdit>("Memo2");
    // Shown for reading in the normal text colour, never greyed out.
    EXPECT_TRUE(notes.isEnabled());
    EXPECT_TRUE(notes.isReadOnly());
    EXPECT_EQ(notes.toPlainText(), "");
    // Both scroll bars show even while the notes are empty.
    EXPECT_EQ(notes.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(notes.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Surname, first name and date are set in a larger font than the time.
    for (const char* large : {"Label20", "Label11", "Label18"}) {
        EXPECT_GT(Get<QLabel>(large).font().pointSize(), Get<QLabel>("Label19").font().pointSize())
            << large;
    }
    // The surname sits above the first name, the first name above the date, and the time to the
    // right of the date.
    EXPECT_LT(Get<QLabel>("Label11").y(), Get<QLabel>("Label18").y());
    EXPECT_LT(Get<QLabel>("Label20").y(), Get<QLabel>("Label11").y());
    EXPECT_GT(Get<QLabel>("Label19").x(), Get<QLabel>("Label18").x());
}

// Each case breaks one thing a listing needs, after a good listing has been made. The page must
// then list nothing, reset the graph lists exactly once, hand on no entries and still show what it
// can of the patient.
TEST_F(InfoPageTest, ListsNothingWithoutASoundIndex) {
    Store(1, QStringLiteral("x"));
    // The index after one stored run. Every case writes it back at the end of its loop, so each
    // case starts from a sound store.
    const std::string sound = Index();
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QStringList shown; // after the page is entered
        std::vector<QString> messages;
    };
    // One index record is 26 bytes: the deletion test keeps the older of two records as the first
    // 26 bytes. One byte more is not a whole number of records, and the page reports a damaged
    // store.
    const Case cases[] = {
        {"no patient", [&] { state.session.patientLoaded = false; }, {"", "", "", ""}, {}},
        {"no measurements yet", [&] { fs::remove(Path("mer.per")); }, {"Novák", "Jan", "", ""}, {}},
        {"27 bytes",
         [&] { WriteWholeFile(Path("mer.per"), sound + "x"); },
         {"Novák", "Jan", "", ""},
         {databaseAccessError}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good fill first, so the reset that follows is a real change the graph lists must see.
        page.FillMeasurementLists();
        // The counters are cleared after that fill, so only the broken fill is counted.
        resets = 0;
        filled.clear();
        c.arrange();
        // Messages from the good fill are dropped, so each case compares only its own.
        rec.service.shown.clear();
        page.FillMeasurementLists();
        EXPECT_EQ(List().count(), 0);
        EXPECT_FALSE(ButtonsEnabled());
        EXPECT_EQ(resets, 1);
        EXPECT_TRUE(filled.empty());
        // Clearing and then showing again proves that what the page shows comes from the session
        // and the now-empty list, not from what the good fill left on screen.
        page.ClearMeasurementInfo();
        page.ShowSelectedMeasurement();
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(Notes(), "");
        EXPECT_EQ(rec.service.Texts(), c.messages);
        // Reopens the patient and writes back a sound index for the next case.
        state.session.patientLoaded = true;
        WriteWholeFile(Path("mer.per"), sound);
    }
}

// Two runs, stored on the 1st and the 2nd, are listed newest first. The fill chooses the first
// row, and a click on another row shows that run and its notes.
TEST_F(InfoPageTest, ShowsTheNewestFirstAndEachEntryChosen) {
    Store(1, QStringLiteral("první"));
    Store(2, QStringLiteral("druhá\nřádka\n"));
    page.FillMeasurementLists();

    const QStringList entries = {"02.03.2003 - 14:07", "01.03.2003 - 14:07"};
    EXPECT_EQ(Entries(), entries);
    EXPECT_EQ(filled, std::vector<QStringList>{entries});
    EXPECT_EQ(List().currentRow(), 0);
    EXPECT_TRUE(ButtonsEnabled());
    EXPECT_EQ(Shown(), QStringList({"Novák", "Jan", "02.03.2003", "14:07"}));
    EXPECT_EQ(Notes(), "druhá\nřádka\n");
    // The newest run was stored second, so its number is 1. The session keeps the selection as
    // text.
    EXPECT_EQ(state.session.selectedMeasurementNumber, "1");

    // A real mouse click on the centre of the second row, so the page's handling of a user's
    // choice runs, not only a change of the current row.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {},
                      List().visualItemRect(List().item(1)).center());
    EXPECT_EQ(Shown(), QStringList({"Novák", "Jan", "01.03.2003", "14:07"}));
    EXPECT_EQ(Notes(), "první");
    EXPECT_EQ(state.session.selectedMeasurementNumber, "0");

    // A missing notes file shows as empty notes with no message. Only notes that exist but cannot
    // be read are an error, as the next test shows.
    fs::remove(Path("0.mem"));
    page.ShowSelectedMeasurement();
    EXPECT_EQ(Notes(), "");
    EXPECT_TRUE(rec.service.shown.empty());
}

// The entries are handed on before the chosen run's notes are read. So even when that read throws
// out of the fill, the graph lists already have the new entries.
TEST_F(InfoPageTest, UnreadableNotesStillHandTheNewEntriesToTheGraphLists) {
    Store(1, QStringLiteral("první"));
    Store(2, QStringLiteral("druhá"));
    // Notes that exist but cannot be read: a directory in the file's place.
    fs::remove(Path("1.mem"));
    // A directory in the notes file's place makes the read fail instead of finding nothing.
    fs::create_directory(Path("1.mem"));
    EXPECT_THROW(page.FillMeasurementLists(), EReadError);
    const QStringList entries = {"02.03.2003 - 14:07", "01.03.2003 - 14:07"};
    EXPECT_EQ(filled, std::vector<QStringList>{entries});
}

// Focus that moves onto the list from a widget of the same window counts as entering the page. The
// chosen run is shown again, with the session's current data.
TEST_F(InfoPageTest, EnteringThePageShowsTheSelectedEntryAgain) {
    Store(1, QStringLiteral("první"));
    QWidget window;
    auto* outside = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(outside);
    layout->addWidget(&page);
    // The page is the fixture's; the window must not delete it.
    const std::unique_ptr<QWidget, void (*)(QWidget*)> giveBack(
        &page, [](QWidget* p) { p->setParent(nullptr); });
    // The window must be shown and active for focus changes to happen at all.
    ASSERT_TRUE(ShowActive(window));
    // Focus starts outside the page. After the fill the info is cleared, so only a later entry can
    // fill it again.
    outside->setFocus();
    page.FillMeasurementLists();
    page.ClearMeasurementInfo();
    // The surname is changed in the session after the fill. The next entry must show the new one,
    // so the page reads the session on each entry instead of keeping what it showed.
    state.session.patient.surname.Set("Nov\xE1kov\xE1");

    List().setFocus();
    EXPECT_EQ(Shown(), QStringList({"Nováková", "Jan", "01.03.2003", "14:07"}));
    EXPECT_EQ(Notes(), "první");

    // Focus coming back from a dialog or from another program is no entry.
    QWidget* dialogNotes = saveDialog.findChild<QWidget*>("Memo1");
    for (QWidget* previous : {dialogNotes, static_cast<QWidget*>(nullptr)}) {
        page.ClearMeasurementInfo();
        // focusChanged is emitted by hand to name exactly the previous widget wanted. The save
        // dialog's notes field and a null pointer stand for the two sources the comment above
        // names.
        Q_EMIT qApp->focusChanged(previous, &List());
        EXPECT_EQ(Shown(), QStringList({"", "", "", ""}));
    }
    // From a widget of the same window the entry shows the run again.
    Q_EMIT qApp->focusChanged(outside, &List());
    EXPECT_EQ(Shown(), QStringList({"Nováková", "Jan", "01.03.2003", "14:07"}));
}

// The notes button opens the save dialog with the run's date, time and notes. Saving writes the
// edited notes to the .mem file and shows them on the page; cancelling leaves both as they were.
TEST_F(InfoPageTest, EditsTheNotesInTheSaveDialog) {
    Store(1, QStringLiteral("první"));
    // Without a notes file the page shows nothing. Yet the dialog starts from a default text, as
    // the expectation after the first click shows.
    fs::remove(Path("0.mem"));
    page.FillMeasurementLists();
    ASSERT_EQ(Notes(), "");

    QStringList dialogShowed;
    // The handler is registered before the click that opens the dialog. It reads what the dialog
    // shows, types and presses a button from inside.
    WhenShown<SaveMeasurementDialog>(page, [&](SaveMeasurementDialog& dialog) {
        auto& notes = *dialog.findChild<QPlainTextEdit*>("Memo1");
        dialogShowed = {dialog.findChild<QLabel*>("Label1")->text(),
                        dialog.findChild<QLabel*>("Label2")->text(), notes.toPlainText()};
        // The cursor goes to the end first, so the typed text follows the default text instead of
        // landing in front of it.
        notes.moveCursor(QTextCursor::End);
        TypeText(notes, QStringLiteral("bez potíží"));
        dialog.findChild<QPushButton*>("Button1")->click();
    });
    Get<QPushButton>("Button22").click();
    EXPECT_EQ(dialogShowed, QStringList({"01.03.2003", "14:07", "poznámky:\n"}));
    // On disk the lines end in \r\n while the page shows \n. The file's bytes are compared exactly
    // as written.
    EXPECT_EQ(ReadWholeFile(Path("0.mem")), "pozn\xE1mky:\r\nbez pot\xED\x9E\xED");
    EXPECT_EQ(Notes(), "poznámky:\nbez potíží");

    WhenShown<SaveMeasurementDialog>(page, [&](SaveMeasurementDialog& dialog) {
        auto& notes = *dialog.findChild<QPlainTextEdit*>("Memo1");
        dialogShowed = {notes.toPlainText()};
        TypeText(notes, QStringLiteral("zahodit"));
        // The second button leaves without saving, so the file and the page keep the first edit
        // even though text was typed.
        dialog.findChild<QPushButton*>("Button2")->click();
    });
    Get<QPushButton>("Button22").click();
    EXPECT_EQ(dialogShowed, QStringList({"poznámky:\nbez potíží"}));
    EXPECT_EQ(ReadWholeFile(Path("0.mem")), "pozn\xE1mky:\r\nbez pot\xED\x9E\xED");
    EXPECT_EQ(Notes(), "poznámky:\nbez potíží");
    EXPECT_TRUE(rec.service.shown.empty());
}

TEST_F(InfoPageTest, DeletesTheSelectedMeasurementOnlyAfterYes) {
    Store(1, QStringLiteral("první"));
    Store(2, QStringLiteral("druhá"));
    page.FillMeasurementLists();
    const std::string both = Index();

    // The answer given to the deletion question that the click raises.
    rec.service.answers = {MessageAnswer::No};
    Get<QPushButton>("Button20").click();
    ASSERT_EQ(rec.service.shown.size(), 1u);
    const Message& question = rec.service.shown[0];
    // The question names the selected run's date, and the fill has selected the newest run.
    EXPECT_EQ(question.text, "Skutečně si přejete smazat měření ze dne 02.03.2003 ?");
    EXPECT_EQ(question.title, "Mazání");
    EXPECT_EQ(question.icon, MessageIcon::Question);
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    EXPECT_EQ(question.defaultAnswer, MessageAnswer::No);
    EXPECT_EQ(Index(), both);
    EXPECT_EQ(Entries().size(), 2);

    filled.clear();
    rec.service.answers = {MessageAnswer::Yes};
    Get<QPushButton>("Button20").click();
    // The newest run was appended last, so deleting it leaves only the first 26 bytes of the
    // index, the older record.
    EXPECT_EQ(Index(), both.substr(0, 26));
    // Number 1 was stored second, and its sample file goes with its record.
    EXPECT_FALSE(Exists("1.mer"));
    EXPECT_EQ(Entries(), QStringList({"01.03.2003 - 14:07"}));
    // The refill hands the one remaining entry on to the graph lists.
    EXPECT_EQ(filled, std::vector<QStringList>{Entries()});
    EXPECT_EQ(Shown(), QStringList({"Novák", "Jan", "01.03.2003", "14:07"}));
    EXPECT_EQ(Notes(), "první");
    // The run stored last was saved under number 1, not under the one left.
    EXPECT_EQ(unsaved, 1);
    EXPECT_FALSE(state.run.saved);
    // Unsaved again, the run is kept for recovery as one that has just ended.
    ASSERT_FALSE(state.run.recoveryFile.empty());
    // The recovery file holds its header plus 12 bytes for each sample of the current run. With
    // two samples that is RecoveryHeader::size + 24.
    EXPECT_EQ(std::filesystem::file_size(state.run.recoveryFile),
              RecoveryHeader::size + state.run.curve->size() * 12);

    // Deleting the last record empties the index. The patient stays shown, but the date, the time
    // and the notes go.
    rec.service.answers = {MessageAnswer::Yes};
    Get<QPushButton>("Button20").click();
    EXPECT_EQ(Index(), "");
    EXPECT_EQ(List().count(), 0);
    EXPECT_FALSE(ButtonsEnabled());
    EXPECT_EQ(Shown(), QStringList({"Novák", "Jan", "", ""}));
    EXPECT_EQ(Notes(), "");
    // The current run was number 1 and is already unsaved, so deleting number 0 emits nothing
    // more.
    EXPECT_EQ(unsaved, 1);
}

// Both export buttons follow the list. An export writes the file and logs one audit entry with the
// stored number. A symlink in the target's place is refused, and a run whose samples are gone
// fails without leaving a file.
TEST_F(InfoPageTest, ExportsTheSelectedMeasurement) {
    EXPECT_FALSE(Get<QPushButton>("ExportEdfButton").isEnabled());
    Store(1, QStringLiteral("první"));
    Store(2, QStringLiteral("druhá"));
    page.FillMeasurementLists();
    EXPECT_TRUE(Get<QPushButton>("ExportEdfButton").isEnabled());
    EXPECT_TRUE(Get<QPushButton>("ExportCsvButton").isEnabled());

    // Row 1 is the older run, stored as number 0.
    List().setCurrentRow(1); // the older one
    page.ExportSelectedAsCsvTo(QStringLiteral("older.csv"));
    // The literal is split so the hex escape ends before the letter a, which would otherwise be
    // read as one more hex digit of it. MakeRun(2) gives two rows 10 ms apart, each channel one
    // higher than the channel before.
    EXPECT_EQ(ReadWholeFile("older.csv"), "\xC4\x8D"
                                          "as [ms],A,B,C,D,E\r\n"
                                          "0,0,1,2,3,4\r\n"
                                          "10,1,2,3,4,5\r\n");
    page.ExportSelectedAsEdfTo(QStringLiteral("older.edf"));
    // An EDF header takes 256 bytes plus 256 for each signal, so 256 × 6 bytes is the header alone
    // for five signals. The file must be larger than that, so samples follow the header.
    EXPECT_GT(fs::file_size("older.edf"), 256u * 6);
    EXPECT_TRUE(rec.service.shown.empty());
    // Collects the measurement field of each audit entry whose action is export. A log that cannot
    // be read counts as empty.
    const auto Exports = [] {
        std::vector<QString> numbers;
        for (const AuditEntry& entry : AuditLog().Read().value_or(std::vector<AuditEntry>{})) {
            if (entry.action == QStringLiteral("export")) {
                numbers.push_back(entry.Field(QStringLiteral("measurement")));
            }
        }
        return numbers;
    };
    // Both exports were of the older run, stored as 0.
    EXPECT_EQ(Exports(), (std::vector<QString>{QStringLiteral("0"), QStringLiteral("0")}));

    // A link in the file's place is refused alike by both, and says so.
    WriteWholeFile("target", "kept\n");
    fs::create_symlink("target", "link");
    // Both formats are tried on the same link. Each must refuse with the same message and leave
    // the target's contents as they were.
    page.ExportSelectedAsCsvTo(QStringLiteral("link"));
    page.ExportSelectedAsEdfTo(QStringLiteral("link"));
    const QString linkRefused = QStringLiteral(
        "Na místě souboru je symbolický odkaz. Program přes odkazy nezapisuje, zvolte jiný název.");
    EXPECT_EQ(rec.service.Texts(), (std::vector<QString>{linkRefused, linkRefused}));
    EXPECT_EQ(ReadWholeFile("target"), "kept\n");
    // A refused export is no export.
    EXPECT_EQ(Exports().size(), 2u);
    rec.service.shown.clear();

    // A measurement whose samples are gone cannot be exported: the store
    // says its record names a missing file, the export that it failed.
    fs::remove(Path("0.mer"));
    page.ExportSelectedAsEdfTo(QStringLiteral("gone.edf"));
    EXPECT_EQ(rec.service.Texts(),
              (std::vector<QString>{databaseAccessError, QStringLiteral("Měření nelze načíst.")}));
    EXPECT_FALSE(fs::exists("gone.edf"));
}

// The markers go out with the CSV, the figures of their phases beside it;
// a damaged marker file is reported and the samples still go out.
TEST_F(InfoPageTest, ACsvExportCarriesTheMarkersAndTheirPhases) {
    // One marker at sample 1, set on the current run before it is stored, so the stored run
    // carries it.
    state.run.markers = {{1, QStringLiteral("stah")}};
    Store(1, QStringLiteral("první"));
    page.FillMeasurementLists();
    List().setCurrentRow(0);
    page.ExportSelectedAsCsvTo(QStringLiteral("marked.csv"));
    EXPECT_TRUE(rec.service.shown.empty());
    // Only sample 1 has a marker. Sample 0 gets an empty last column.
    EXPECT_EQ(ReadWholeFile("marked.csv"), "\xC4\x8D"
                                           "as [ms],A,B,C,D,E,zna\xC4\x8Dka\r\n"
                                           "0,0,1,2,3,4,\r\n"
                                           "10,1,2,3,4,5,stah\r\n");
    // The phase file is named after the CSV with a suffix. It must equal what PhaseCsv makes of
    // the same samples and markers.
    EXPECT_EQ(ReadWholeFile("marked-faze.csv"), PhaseCsv(*MakeRun(2), state.run.markers));

    // Marker bytes that cannot be read make the store report an error. The export still writes the
    // samples alone, equal to CurveCsv, and leaves out the phase file.
    WriteWholeFile(Path("0.zna"), "damaged");
    page.ExportSelectedAsCsvTo(QStringLiteral("damaged.csv"));
    EXPECT_EQ(rec.service.Texts(), std::vector<QString>{databaseAccessError});
    EXPECT_EQ(ReadWholeFile("damaged.csv"), CurveCsv(*MakeRun(2)));
    EXPECT_FALSE(fs::exists("damaged-faze.csv"));
}

// The file is offered under the measurement's name, at first in the
// user's home (he has no documents folder here), then in the folder he
// chose last.
TEST_F(InfoPageTest, ExportIsOfferedUnderTheMeasurementsNameInTheFolderChosenLast) {
    // HOME points at an empty folder for the test and is set back after the exports. Without a
    // documents folder there, the first offer is in that folder.
    const QByteArray oldHome = qgetenv("HOME");
    const QString home = QDir::current().absoluteFilePath(QStringLiteral("home"));
    const QString usb = QDir::current().absoluteFilePath(QStringLiteral("usb"));
    fs::create_directory("home");
    fs::create_directory("usb");
    qputenv("HOME", QFile::encodeName(home));
    Store(1, QStringLiteral("první"));
    Store(2, QStringLiteral("druhá"));
    page.FillMeasurementLists();
    List().setCurrentRow(1);

    QObject watch;
    QStringList offered;
    // Each call arms one handler for the next file dialog. The handler records the path offered,
    // keeps its file name but moves it into the given folder, and presses Save.
    const auto chooseIn = [&](const QString& folder) {
        WhenShown<QFileDialog>(watch, [&, folder](QFileDialog& files) {
            offered << files.selectedFiles().value(0);
            // QFileInfo keeps only the offered file name, so the folder changes while the name
            // stays.
            files.selectFile(folder + QStringLiteral("/") +
                             QFileInfo(files.selectedFiles().value(0)).fileName());
            auto* buttons = files.findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            buttons->button(QDialogButtonBox::Save)->click();
        });
    };
    // The first export is the older run (row 1) as CSV. The second, after choosing row 0, is the
    // newer run as EDF, and its offer must already be in the folder chosen for the first.
    chooseIn(usb);
    Get<QPushButton>("ExportCsvButton").click();
    List().setCurrentRow(0);
    chooseIn(usb);
    Get<QPushButton>("ExportEdfButton").click();
    qputenv("HOME", oldHome);

    // Offered names are built from the surname without diacritics, the run's date and minute, and
    // its stored number.
    EXPECT_EQ(offered, QStringList({home + QStringLiteral("/Novak_2003-03-01_1407_0.csv"),
                                    usb + QStringLiteral("/Novak_2003-03-02_1407_1.edf")}));
    EXPECT_TRUE(fs::is_regular_file("usb/Novak_2003-03-01_1407_0.csv"));
    EXPECT_TRUE(fs::is_regular_file("usb/Novak_2003-03-02_1407_1.edf"));
    EXPECT_TRUE(rec.service.shown.empty());
}

TEST_F(InfoPageTest, ADamagedRecordIsListedButShownAsDamaged) {
    Store(1, QStringLiteral("první"));
    // The second record names its run with a path in place of a plain number. The store must treat
    // that record as damaged.
    WriteWholeFile(Path("mer.per"), IndexRecordBytes("01.03.2003", "14:07", "0") +
                                        IndexRecordBytes("02.03.2003", "14:07", "../0"));
    // A selection is set beforehand to check that the damaged record does not replace it.
    state.session.selectedMeasurementNumber.Set("0");
    page.FillMeasurementLists();
    EXPECT_EQ(Entries().size(), 2);
    EXPECT_EQ(rec.service.Texts(), std::vector<QString>{databaseAccessError});
    // Newest first puts the damaged record at row 0. Its date and time show from the index, but
    // its notes do not.
    EXPECT_EQ(Shown(), QStringList({"Novák", "Jan", "02.03.2003", "14:07"}));
    EXPECT_EQ(Notes(), "");
    EXPECT_EQ(state.session.selectedMeasurementNumber, "0");

    // Neither its notes nor the measurement can be changed through it.
    rec.service.shown.clear();
    rec.service.answers = {MessageAnswer::Yes};
    // Yes is answered, so the deletion itself runs and must refuse the damaged record.
    Get<QPushButton>("Button20").click();
    // The deletion and showing the entry again both find it damaged.
    EXPECT_EQ(rec.service.Texts(),
              (std::vector<QString>{rec.service.shown[0].text, databaseAccessError,
                                    databaseAccessError}));
    // Nothing is removed: the list still has both records, and the good run's sample file remains.
    EXPECT_EQ(Entries().size(), 2);
    EXPECT_TRUE(Exists("0.mer"));
}

// The graph page's two lists offer what the info page lists, and a stored
// measurement chosen there is loaded from the store.
class GraphListsTest : public InfoPageTest {
protected:
    // Clears the graph's display and view and gives it a loader that reads from the same store.
    // The info page's fill and reset signals then drive the graph's two lists.
    GraphListsTest() {
        ClearDisplay(graph.Display());
        graph.ResetView();
        graph.SetMeasurementLoader(StoredMeasurementLoader(state.session, state.run));
        QObject::connect(&page, &InfoPage::MeasurementListsFilled, &graph,
                         &GraphPage::FillMeasurementLists);
        QObject::connect(&page, &InfoPage::MeasurementListsReset, &graph,
                         &GraphPage::ResetMeasurementLists);
    }

    QComboBox& Combo(const char* name) {
        return *graph.findChild<QComboBox*>(QString::fromLatin1(name));
    }
    QStringList Items(const char* name) {
        QStringList items;
        for (int i = 0; i < Combo(name).count(); ++i) {
            items.append(Combo(name).itemText(i));
        }
        return items;
    }
    // setCurrentIndex does not emit activated, which Qt emits only for a user's choice. The signal
    // is emitted by hand to reach the graph's handler.
    void Choose(const char* name, int index) {
        Combo(name).setCurrentIndex(index);
        Q_EMIT Combo(name).activated(index);
    }

    // Declared before graph, so the image exists when graph's constructor takes it.
    QImage graphBitmap = MakeDisplayImage();
    GraphPage graph{state.view, state.run, state.session, graphBitmap, nullptr};
};

TEST_F(GraphListsTest, OfferTheStoredMeasurementsAndLoadTheOneChosen) {
    // Number 0 has two samples and number 1 five, and the current run then gets nine. Each curve
    // can be told apart by its last time: 1, 4 and 8.
    Store(1, QString());
    state.run.curve = MakeRun(5);
    ASSERT_TRUE(
        MeasurementStore(state.session, state.run).StoreCurrentMeasurement(QString()).HasValue());
    state.run.curve = MakeRun(9);
    page.FillMeasurementLists();

    // The first list opens with the current run and the second with none, each followed by the
    // stored runs newest first.
    EXPECT_EQ(Items("ComboBox1"),
              QStringList({"aktuální měření", "05.03.2003 - 14:07", "01.03.2003 - 14:07"}));
    EXPECT_EQ(Items("ComboBox2"),
              QStringList({"žádné", "05.03.2003 - 14:07", "01.03.2003 - 14:07"}));
    // The fill shows the current run as the first curve and no second curve.
    ASSERT_NE(state.view.firstCurve, nullptr);
    EXPECT_EQ(state.view.firstCurve->LastTime(), 8);
    EXPECT_EQ(state.view.secondCurve, nullptr);

    Choose("ComboBox1", 1);
    ASSERT_NE(state.view.firstCurve, nullptr);
    EXPECT_EQ(state.view.firstCurve->LastTime(), 4);
    Choose("ComboBox2", 2);
    ASSERT_NE(state.view.secondCurve, nullptr);
    EXPECT_EQ(state.view.secondCurve->LastTime(), 1);
    EXPECT_EQ(state.session.selectedMeasurementNumber, "0");

    // A record whose sample file is gone is a damaged store, and said so.
    fs::remove(Path("1.mer"));
    Choose("ComboBox2", 1);
    // The second curve is cleared instead of keeping the earlier choice.
    EXPECT_EQ(state.view.secondCurve, nullptr);
    EXPECT_EQ(rec.service.Texts(), std::vector<QString>{databaseAccessError});
    rec.service.shown.clear();

    // Every refill goes back to the current run and no second curve.
    page.FillMeasurementLists();
    EXPECT_EQ(Combo("ComboBox1").currentIndex(), 0);
    EXPECT_EQ(Combo("ComboBox2").currentIndex(), 0);
    EXPECT_EQ(state.view.firstCurve->LastTime(), 8);
    EXPECT_EQ(state.view.secondCurve, nullptr);
}

// After a reset the two lists hold only their first items, and both curves go. The first goes
// because the current run was dropped before the fill, the second because no stored run is chosen
// any more.
TEST_F(GraphListsTest, AResetLeavesOnlyTheFirstItemsAndTheirCurves) {
    Store(1, QString());
    state.run.curve.reset();
    page.FillMeasurementLists();
    Choose("ComboBox1", 1);
    Choose("ComboBox2", 1);
    ASSERT_NE(state.view.firstCurve, nullptr);
    ASSERT_NE(state.view.secondCurve, nullptr);

    state.session.patientLoaded = false;
    page.FillMeasurementLists();
    EXPECT_EQ(Items("ComboBox1"), QStringList({"aktuální měření"}));
    EXPECT_EQ(Items("ComboBox2"), QStringList({"žádné"}));
    EXPECT_EQ(state.view.firstCurve, nullptr);
    EXPECT_EQ(state.view.secondCurve, nullptr);
}

// The graph page's CSV, printout and report are offered named after the
// patient and the first measurement shown, by its stored number, which
// after a deletion is no longer its place in the lists.
TEST_F(GraphListsTest, OutputsAreNamedAfterTheFirstMeasurementShown) {
    // Records are read by their position in the store. So the graph can find a run's stored number
    // even after a deletion leaves a gap in the numbers.
    graph.SetRecordLoader([this](int position) -> std::optional<MeasurementRecord> {
        const Result<MeasurementRecord> record =
            MeasurementStore(state.session, state.run).ReadRecord(position);
        return record.HasValue() ? std::optional(record.Value()) : std::nullopt;
    });
    for (const int day : {1, 2, 3}) {
        Store(day, QString());
    }
    // Deleting number 1 leaves numbers 2 and 0, so position 2 in the first list now holds number
    // 0.
    ASSERT_EQ(MeasurementStore(state.session, state.run).DeleteMeasurement(1).Value(),
              MeasurementStore::Deletion::Deleted);
    page.FillMeasurementLists();
    ASSERT_EQ(Items("ComboBox1"),
              QStringList({"aktuální měření", "03.03.2003 - 14:07", "01.03.2003 - 14:07"}));

    struct Case {
        const char* what;
        std::function<void()> show;
        QString name;
    };
    // A stored run shown gives a name ending in its number, and an unsaved run gives only date and
    // minute. With no patient open, a fixed program name takes the surname's place; with nothing
    // shown, only the surname is left.
    const std::vector<Case> cases = {
        {"the current run, stored as number 2", [] {}, "Novak_2003-03-03_1407_2"},
        {"the newest stored one", [this] { Choose("ComboBox1", 1); }, "Novak_2003-03-03_1407_2"},
        {"the oldest stored one", [this] { Choose("ComboBox1", 2); }, "Novak_2003-03-01_1407_0"},
        {"a surname with diacritics",
         [this] {
             // A surname with diacritics is offered in plain letters.
             state.session.patient.surname.SetText(QStringLiteral("Dvořáková"));
             Choose("ComboBox1", 2);
         },
         "Dvorakova_2003-03-01_1407_0"},
        {"a run not stored",
         [this] {
             // An unsaved run recorded at 09:05:59 is named to the minute, without a number.
             state.run.curve = MakeRun(2, DateTimeAt(QDate(2003, 3, 5), QTime(9, 5, 59)));
             state.run.saved = false;
             Choose("ComboBox1", 0);
         },
         "Novak_2003-03-05_0905"},
        {"a run not stored, no patient open",
         [this] {
             state.run.curve = MakeRun(2, DateTimeAt(QDate(2003, 3, 5), QTime(9, 5, 59)));
             state.run.saved = false;
             Choose("ComboBox1", 0);
             // The patient is closed after the choice, so the name is built when it is offered,
             // not when the run is chosen.
             state.session.patientLoaded = false;
         },
         "Vaskolin_2003-03-05_0905"},
        {"no current run, the second list's choice",
         [this] {
             // With no current run, the second list's run names the file.
             state.run.curve.reset();
             Choose("ComboBox1", 0);
             Choose("ComboBox2", 1);
         },
         "Novak_2003-03-03_1407_2"},
        {"nothing shown",
         [this] {
             state.run.curve.reset();
             Choose("ComboBox1", 0);
             Choose("ComboBox2", 0);
         },
         "Novak"},
    };
    // The patient and the current run are kept, so each case can start from the same state. The
    // run is copied because cases replace or drop it.
    const PatientRecord patient = state.session.patient;
    const auto run = std::make_shared<PressureCurve>(*state.run.curve);
    for (const Case& c : cases) {
        // Each case starts with the patient open, the run saved and both lists on their first
        // item.
        state.session.patient = patient;
        state.session.patientLoaded = true;
        state.run.curve = std::make_unique<PressureCurve>(*run);
        state.run.saved = true;
        Choose("ComboBox1", 0);
        Choose("ComboBox2", 0);
        c.show();
        // All three offers must share the same name stem, with only the extension and suffix
        // changed.
        EXPECT_EQ(graph.OfferedFileName(QStringLiteral("csv")), c.name + ".csv") << c.what;
        EXPECT_EQ(graph.OfferedFileName(QStringLiteral("pdf")), c.name + ".pdf") << c.what;
        EXPECT_EQ(graph.OfferedFileName(QStringLiteral("pdf"), QStringLiteral("-protokol")),
                  c.name + "-protokol.pdf")
            << c.what;
    }
    EXPECT_TRUE(rec.service.shown.empty());
}

} // namespace
