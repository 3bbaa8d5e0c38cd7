/*
 * Drives the save-measurement dialog through SaveMeasurement and checks three things: what the
 * dialog shows, what keys do in it, and what lands on disk. The fixture supplies a session, a run
 * and a message recorder. Each test sets state.run.curve, then SaveWith registers a callback
 * through WhenShown that acts while the dialog is shown, and each callback here ends the dialog by
 * accepting, rejecting or closing it. SaveMeasurement's result tells whether the run was stored.
 * Widgets are found by object name, so a renamed one throws an error carrying that name. A last
 * test checks RecordingTime's stored and shown texts on their own.
 */
#include "ActiveWindow.h"
#include "ModalDialog.h"
#include "StoredMeasurements.h"
#include "measurement/SaveMeasurement.h"
#include "measurement/SaveMeasurementDialog.h"
#include "store/RecordingTime.h"

#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

class SaveDialogTest : public StoredMeasurementsFixture, public testing::Test {
protected:
    // Looks a child up by both type and object name; a missing child, or one of another type,
    // throws std::runtime_error with the name instead of handing back a reference through null.
    template <class T> static T& Get(SaveMeasurementDialog& dialog, const char* name) {
        T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            throw std::runtime_error(name);
        }
        return *widget;
    }
    static QPlainTextEdit& NotesEdit(SaveMeasurementDialog& dialog) {
        return Get<QPlainTextEdit>(dialog, "Memo1");
    }

    // Saves the run, acting in the dialog while it is shown.
    bool SaveWith(std::function<void(SaveMeasurementDialog&)> act) {
        // The callback is registered before SaveMeasurement shows the dialog; &shown lets each
        // test count the showings, which it checks against 1, 3 or 0.
        WhenShown<SaveMeasurementDialog>(saveDialog, std::move(act), &shown);
        return SaveMeasurement(state.session, state.run, saveDialog);
    }

    // One dialog serves every SaveWith call of a test, so the cancelling test reuses it three
    // times and can check that each showing starts from the default notes again.
    SaveMeasurementDialog saveDialog{nullptr};
    int shown = 0;
};

TEST_F(SaveDialogTest, LaidOutAsAToolWindowWithTheNotesFocused) {
    EXPECT_EQ(saveDialog.objectName(), "Form4");
    EXPECT_EQ(saveDialog.windowTitle(), "Měření");
    EXPECT_EQ(saveDialog.size(), QSize(352, 327));
    EXPECT_FALSE(saveDialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(saveDialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    struct Control {
        const char* name;
        QRect geometry;
        QString text;
    };
    // Geometries are in the dialog's own coordinates; the text column is checked against whichever
    // of label, button or notes the child turns out to be.
    const Control controls[] = {
        {"Label1", {43, 25, 46, 20}, "datum"},      {"Label2", {272, 33, 17, 13}, "cas"},
        {"Memo1", {20, 56, 313, 217}, "poznámky:"}, {"Button1", {207, 288, 89, 25}, "&Uložit"},
        {"Button2", {55, 288, 89, 25}, "&Zrušit"},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        QWidget& widget = Get<QWidget>(saveDialog, c.name);
        EXPECT_EQ(widget.geometry(), c.geometry);
        // Get<QWidget> finds any of the five, and this qobject_cast chain picks the text check for
        // its real type; a child of none of these types gets only its geometry checked.
        if (auto* label = qobject_cast<QLabel*>(&widget)) {
            EXPECT_EQ(label->text(), c.text);
        } else if (auto* button = qobject_cast<QPushButton*>(&widget)) {
            EXPECT_EQ(button->text(), c.text);
        } else if (auto* notes = qobject_cast<QPlainTextEdit*>(&widget)) {
            EXPECT_EQ(notes->toPlainText(), c.text);
            EXPECT_EQ(notes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            EXPECT_EQ(notes->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        }
    }
    EXPECT_EQ(Get<QLabel>(saveDialog, "Label1").font().pointSize(), 12);
    EXPECT_TRUE(Get<QPushButton>(saveDialog, "Button1").isDefault());

    bool focused = false;
    bool cursorAtEnd = false;
    QString typed;
    // A run must be present for the dialog to appear at all; without one SaveMeasurement reports
    // an error instead, as the test without a run shows.
    state.run.curve = MakeRun(1);
    SaveWith([&](SaveMeasurementDialog& dialog) {
        // The focus arrives once the window system has activated the
        // dialog, which a busy machine may take a moment to do.
        focused = QTest::qWaitFor([&] { return QApplication::focusWidget() == &NotesEdit(dialog); },
                                  windowSystemPatience);
        // The cursor must sit after the default text with nothing selected, so typing adds to the
        // prompt instead of replacing it.
        const QTextCursor cursor = NotesEdit(dialog).textCursor();
        cursorAtEnd =
            !cursor.hasSelection() && cursor.position() == NotesEdit(dialog).toPlainText().size();
        // Enter in the notes starts a new line instead of saving; nothing
        // of the notes is replaced.
        QTest::keyClick(&NotesEdit(dialog), Qt::Key_Return);
        TypeText(NotesEdit(dialog), QStringLiteral("x"));
        typed = NotesEdit(dialog).toPlainText();
        EXPECT_TRUE(dialog.isVisible());
        dialog.reject();
    });
    EXPECT_TRUE(focused);
    EXPECT_TRUE(cursorAtEnd);
    // The default text already ends in a newline, so Return adds a second one before x: prompt,
    // newline, newline, x.
    EXPECT_EQ(typed, QStringLiteral("poznámky:\n\nx"));
    EXPECT_EQ(shown, 1);
}

// The program's own date and time texts do not follow the locale; this
// test program runs under LC_ALL=C.UTF-8, and the default locale is set to
// C too, where Qt writes the date "5 Mar 2003".
TEST_F(SaveDialogTest, ShowsTheRunsStartInCzechWhateverTheLocaleAndStoresItFixed) {
    // Guards the premise: under a Czech system locale the label would look right even if it
    // followed the locale, and the test could not tell the two apart.
    ASSERT_NE(QLocale::system().toString(QDate(2003, 3, 5), QLocale::ShortFormat), "05.03.2003")
        << "the system's locale must not be a Czech one here";
    // Keeps the current default locale so it can be put back once the dialog has been read under
    // the C locale.
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    state.run.curve = MakeRun(3);
    state.run.saved = false;
    QString date;
    QString time;
    QString notes;
    // The notes are read before typing, so notes holds only the default text; the typed lines then
    // follow it, and Button1 saves.
    ASSERT_TRUE(SaveWith([&](SaveMeasurementDialog& dialog) {
        date = Get<QLabel>(dialog, "Label1").text();
        time = Get<QLabel>(dialog, "Label2").text();
        notes = NotesEdit(dialog).toPlainText();
        TypeText(NotesEdit(dialog), QStringLiteral("tlak v normě"));
        QTest::keyClick(&NotesEdit(dialog), Qt::Key_Return);
        TypeText(NotesEdit(dialog), QStringLiteral("žádné potíže"));
        Get<QPushButton>(dialog, "Button1").click();
    }));
    QLocale::setDefault(previous);
    EXPECT_EQ(date, "05.03.2003");
    // The shown time keeps the seconds, while the index record below holds hours and minutes only.
    EXPECT_EQ(time, "14:07:09");
    EXPECT_EQ(notes, "poznámky:\n");
    // The index gets one record with the date, the minutes-only time and "0", the same number that
    // names the 0.mem notes file.
    EXPECT_EQ(Index(), IndexRecordBytes("05.03.2003", "14:07", "0"));
    // The notes file is written in the code page with CRLF line ends, each newline in the dialog
    // becoming \r\n.
    EXPECT_EQ(ReadWholeFile(Path("0.mem")),
              "pozn\xE1mky:\r\ntlak v norm\xEC\r\n\x9E\xE1\x64n\xE9 pot\xED\x9E\x65");
    EXPECT_TRUE(state.run.saved);
    EXPECT_TRUE(rec.service.shown.empty());
}

// Even untouched, the notes file holds the prompt: nine code-page bytes plus CRLF, eleven bytes in
// all.
TEST_F(SaveDialogTest, UntouchedNotesAreElevenBytes) {
    state.run.curve = MakeRun(1);
    ASSERT_TRUE(SaveWith([](SaveMeasurementDialog& dialog) { dialog.accept(); }));
    EXPECT_EQ(ReadWholeFile(Path("0.mem")), "pozn\xE1mky:\r\n");
}

// All three ways of cancelling run against the same dialog; the text typed before each cancel must
// not survive into the next showing.
TEST_F(SaveDialogTest, EveryWayOfCancellingStoresNothingAndTheNextSaveStartsAfresh) {
    state.run.curve = MakeRun(2);
    state.run.saved = false;
    const std::function<void(SaveMeasurementDialog&)> cancels[] = {
        [](SaveMeasurementDialog& dialog) { Get<QPushButton>(dialog, "Button2").click(); },
        [](SaveMeasurementDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
        [](SaveMeasurementDialog& dialog) { dialog.close(); },
    };
    for (const auto& cancel : cancels) {
        EXPECT_FALSE(SaveWith([&](SaveMeasurementDialog& dialog) {
            EXPECT_EQ(NotesEdit(dialog).toPlainText(), "poznámky:\n");
            TypeText(NotesEdit(dialog), QStringLiteral("zapomenout"));
            cancel(dialog);
        }));
    }
    EXPECT_EQ(shown, 3);
    // Neither the index file nor a run file may exist, and no error box is shown either.
    EXPECT_FALSE(Exists("mer.per"));
    EXPECT_FALSE(Exists("0.mer"));
    EXPECT_FALSE(state.run.saved);
    EXPECT_TRUE(rec.service.shown.empty());
}

TEST_F(SaveDialogTest, WithoutARunReportsErrorFiveAndShowsNoDialog) {
    // With no curve, SaveMeasurement fails before showing the dialog and reports the
    // no-active-measurement error through the message service.
    state.run.curve.reset();
    WhenShown<SaveMeasurementDialog>(
        saveDialog, [](SaveMeasurementDialog& dialog) { dialog.accept(); }, &shown);
    EXPECT_FALSE(SaveMeasurement(state.session, state.run, saveDialog));
    // Gives a dialog that might appear late 30 ms, so that shown staying 0 is not just a race.
    QTest::qWait(30);
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].text, "Žádné měření není aktivní.");
    EXPECT_EQ(rec.service.shown[0].title, "Chyba!");
    EXPECT_FALSE(Exists("mer.per"));
}

// The non-breaking space set directly is stored as the code page's byte for it; of the two typed
// characters only the one the code page holds reaches the file, and the other is dropped.
TEST_F(SaveDialogTest, StoresTheNotesAsShownWithANonBreakingSpaceAndNothingForeign) {
    state.run.curve = MakeRun(1);
    ASSERT_TRUE(SaveWith([](SaveMeasurementDialog& dialog) {
        NotesEdit(dialog).setPlainText(QStringLiteral("a\u00A0b"));
        NotesEdit(dialog).moveCursor(QTextCursor::End);
        TypeText(NotesEdit(dialog), QStringLiteral("\u4E2D€"));
        dialog.accept();
    }));
    EXPECT_EQ(ReadWholeFile(Path("0.mem")), "a\xA0"
                                            "b\x80");
    EXPECT_TRUE(rec.service.shown.empty());
}

TEST(RecordingTime, ShownInCzechStoredWithoutSecondsNeverRoundedIntoTheNextDay) {
    struct Case {
        DayCount recorded;
        const char* date;
        const char* time;
        const char* shownTime;
    };
    // DayCount counts days with the time as a fraction. The stored time drops seconds by cutting
    // them off, so 59.999 s stays in its minute. The shown hour has no leading zero, while the
    // stored one is padded. The last case lies 1e-10 of a day below a midnight and must read as
    // that midnight, so values this close count as exact rather than as the day before.
    const Case cases[] = {
        {DateTimeAt(QDate(2003, 3, 5), QTime(14, 7, 9)), "05.03.2003", "14:07", "14:07:09"},
        {DateTimeAt(QDate(2003, 3, 5), QTime(14, 7, 59, 999)), "05.03.2003", "14:07", "14:07:59"},
        {DateTimeAt(QDate(1999, 12, 31), QTime(23, 59, 59, 999)), "31.12.1999", "23:59",
         "23:59:59"},
        {DateTimeAt(QDate(2000, 1, 1), QTime(0, 0)), "01.01.2000", "00:00", "0:00:00"},
        {DateTimeAt(QDate(2026, 12, 16), QTime(9, 5, 3)), "16.12.2026", "09:05", "9:05:03"},
        {DateTimeAt(QDate(2026, 1, 1), QTime(0, 0)) - 1e-10, "01.01.2026", "00:00", "0:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        const RecordingTime time = RecordingTime::Of(c.recorded);
        EXPECT_EQ(time.StoredDate(), c.date);
        EXPECT_EQ(time.StoredTime(), c.time);
        EXPECT_EQ(time.ShownDate(), c.date);
        EXPECT_EQ(time.ShownTime(), c.shownTime);
    }
}

} // namespace
