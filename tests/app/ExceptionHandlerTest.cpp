/*
 * Tests that an exception thrown while the main window runs ends in its handler, which the
 * fixture's recording message service sees as one recorded message per exception.
 * ClickThrowingButton builds a named button whose click handler is wrapped by Guarded, then clicks
 * it. Other tests call HandleApplicationException directly, throw from an unguarded event handler,
 * or throw from a probe readout during a measurement run. The tests check the message's text,
 * title, icon, buttons and answer, and what the handler does to the window or a field. The title
 * is "Chyba! (class,control)" when both the exception's class and the sender are known, otherwise
 * the plain "Chyba!".
 */
#include "MainWindowFixture.h"

#include "SteppedTickClock.h"
#include "measurement/MeasurementPage.h"
#include "model/Exceptions.h"
#include "widgets/Guarded.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

namespace {

// Adds nothing to EPrinter, so it shows whether the handler tells exceptions apart by their exact
// class or by inheritance.
class EPrinterOfAKind : public EPrinter {};

// An exception derived from std::runtime_error with a fixed message; its class name is the one the
// expected titles carry.
class EConvertError : public std::runtime_error {
public:
    EConvertError() : std::runtime_error("not a number") {}
};

// The question shown for every exception the handler does not treat specially; it comes with
// Yes/No buttons.
const QString unknownErrorText =
    QStringLiteral("Nastala neznámá chyba v programu, přejete si přesto pokračovat?");

} // namespace

class ExceptionHandler : public MainWindowFixture {
protected:
    // A button on the main window whose click handler throws, clicked
    // through the event loop like a user would.
    void ClickThrowingButton(const QString& name, std::function<void()> thrower) {
        // Parented to the main window, so it is destroyed with the window and acts as a control of
        // it.
        auto* button = new QPushButton(mainWindow.get());
        button->setObjectName(name);
        // The button is also the connection's context object, so the connection ends when the
        // button is deleted; Guarded catches what the thrower raises, with the button as the
        // sender.
        QObject::connect(button, &QPushButton::clicked, button, Guarded(button, thrower));
        button->show();
        // The click is delivered synchronously, so the handler has run and its message is recorded
        // when this returns.
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(ExceptionHandler, UnknownExceptionFromANamedControlNamesClassAndControl) {
    ShowAndActivate();
    ClickThrowingButton(QStringLiteral("Button4"), [] { throw EConvertError(); });
    // The Yes in the fifth field is the answer the recorded box returned.
    EXPECT_EQ(
        rec.service.shown,
        (std::vector<Message>{{unknownErrorText, QStringLiteral("Chyba! (EConvertError,Button4)"),
                               MessageIcon::Error, MessageButtons::YesNo, MessageAnswer::Yes}}));
    // With Yes as the answer the window stays open.
    EXPECT_TRUE(mainWindow->isVisible());
}

TEST_F(ExceptionHandler, ControlWithoutNameGivesACommaBeforeTheParenthesis) {
    ShowAndActivate();
    // An empty object name leaves the comma in place with nothing after it.
    ClickThrowingButton(QString(), [] { throw EConvertError(); });
    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].title, QStringLiteral("Chyba! (EConvertError,)"));
}

TEST_F(ExceptionHandler, PrinterExceptionShowsThePrinterWarningOnly) {
    ShowAndActivate();
    // The printer exception gets a warning with the plain title and no class or control name.
    ClickThrowingButton(QStringLiteral("Button7"), [] { throw EPrinter(); });
    EXPECT_EQ(rec.service.shown,
              (std::vector<Message>{{QStringLiteral("Chyba přístupu k tisku. Pravděpodobně není "
                                                    "nainstalována tiskárna."),
                                     QStringLiteral("Chyba!"), MessageIcon::Warning}}));
}

TEST_F(ExceptionHandler, PrinterExceptionShowsWhatStoppedThePrintoutBeneathTheWarning) {
    ShowAndActivate();
    const QString detail = QStringLiteral("Tiskárna „Ordinace“ je zastavena.");
    // The detail given to EPrinter goes into the message's detail field; the text is the same
    // warning as without it.
    ClickThrowingButton(QStringLiteral("Button7"), [detail] { throw EPrinter(detail); });
    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].text,
              QStringLiteral("Chyba přístupu k tisku. Pravděpodobně není nainstalována tiskárna."));
    EXPECT_EQ(rec.service.shown[0].detail, detail);
}

TEST_F(ExceptionHandler, ClassDerivedFromThePrinterExceptionCountsAsUnknown) {
    ShowAndActivate();
    // The derived class does not get the printer warning: the title names EPrinterOfAKind and the
    // text is the unknown-error question.
    ClickThrowingButton(QStringLiteral("Button7"), [] { throw EPrinterOfAKind(); });
    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].title, QStringLiteral("Chyba! (EPrinterOfAKind,Button7)"));
    EXPECT_EQ(rec.service.shown[0].text, unknownErrorText);
}

TEST_F(ExceptionHandler, BirthNumberErrorEmptiesAndFocusesTheBirthNumberField) {
    // The patients page's own birth number field, as a logged-in doctor
    // finds it: enabled, with a partly typed number.
    auto* birthNumber = mainWindow->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
    ASSERT_NE(birthNumber, nullptr);
    birthNumber->setEnabled(true);
    birthNumber->setText(QStringLiteral("12345"));
    ShowAndActivate();
    mainWindow->Pages().setCurrentIndex(1);
    // EDBEditError produces an information message, and the birth number field is set to "-" and
    // given focus.
    ClickThrowingButton(QStringLiteral("Button4"), [] { throw EDBEditError(); });
    EXPECT_EQ(rec.service.shown,
              (std::vector<Message>{{QStringLiteral("Špatně zadané rodné číslo."),
                                     QStringLiteral("Chyba!"), MessageIcon::Information}}));
    EXPECT_EQ(birthNumber->text(), QStringLiteral("-"));
    EXPECT_TRUE(birthNumber->hasFocus());
}

TEST_F(ExceptionHandler, MissingSenderOrExceptionGivesThePlainTitle) {
    // A null sender, a null exception, or both give the plain title, so a class or control name
    // appears only when both are known.
    mainWindow->HandleApplicationException(nullptr, nullptr);
    const EConvertError error;
    mainWindow->HandleApplicationException(nullptr, &error);
    mainWindow->HandleApplicationException(mainWindow.get(), nullptr);
    ASSERT_EQ(rec.service.shown.size(), 3u);
    for (const Message& box : rec.service.shown) {
        EXPECT_EQ(box.title, QStringLiteral("Chyba!"));
        EXPECT_EQ(box.text, unknownErrorText);
    }
}

TEST_F(ExceptionHandler, AnswerNoClosesTheMainWindowAndYesKeepsItOpen) {
    ShowAndActivate();
    // Each message box takes its answer from this queue: Yes keeps the window open, No closes it.
    rec.service.answers = {MessageAnswer::Yes};
    ClickThrowingButton(QStringLiteral("Button4"), [] { throw EConvertError(); });
    EXPECT_TRUE(mainWindow->isVisible());
    rec.service.answers = {MessageAnswer::No};
    ClickThrowingButton(QStringLiteral("Button4"), [] { throw EConvertError(); });
    EXPECT_FALSE(mainWindow->isVisible());
}

// An object whose event handler throws without a guard of its own.
class ThrowingObject : public QObject {
protected:
    // Throws on a QEvent::User event and passes every other event to QObject, with no guard around
    // the throw.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            throw EConvertError();
        }
        return QObject::event(event);
    }
};

TEST_F(ExceptionHandler, ExceptionReachingTheEventLoopIsHandledToo) {
    ThrowingObject object;
    object.setObjectName(QStringLiteral("Timer1"));
    QEvent event(QEvent::User);
    // sendEvent delivers synchronously, so the exception escapes event() here and the handler has
    // run by the time the assertion is reached.
    QCoreApplication::sendEvent(&object, &event);
    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].title, QStringLiteral("Chyba! (EConvertError,Timer1)"));
}

TEST_F(ExceptionHandler, NonStandardExceptionIsHandledAsUnknownWithThePlainTitle) {
    ShowAndActivate();
    // An int is not a class type, so there is no class name to show and the title is plain.
    ClickThrowingButton(QStringLiteral("Button4"), [] { throw 42; });
    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].title, QStringLiteral("Chyba!"));
}

// A readout of a run that throws: its exception reaches the handler as the
// main window's, as a sampling step's always has.
TEST_F(ExceptionHandler, ExceptionInASamplingStepReachesTheHandler) {
    // A clock that moves only when the test advances it, so the sampling step runs exactly when
    // the test chooses.
    SteppedTickClock clock;
    int readouts = 0;
    // The first readout succeeds and every later one throws: readouts is 0 on the first call (0 >
    // 0 is false) and 1 on the second.
    SimulatedProbe throwingProbe([&readouts] {
        if (readouts++ > 0) {
            throw EConvertError();
        }
        return ProbeValues{};
    });
    ProbePort throwingPort(throwingProbe);
    MeasurementPage& page = mainWindow->Measurement();
    page.AttachProbe(throwingPort, false);
    page.UseReadoutClock(clock);
    // A port name is set before the run starts.
    state.run.portName.Set("COM1");
    page.StartOrStopRun();
    // Advancing 10 ms brings the next sampling step, whose readout is the second and therefore
    // throws.
    clock.Advance(10 * SteppedTickClock::millisecond);
    QCoreApplication::processEvents();
    ASSERT_EQ(rec.service.shown.size(), 1u);
    // The control named in the title is Form1, not the probe or the page.
    EXPECT_EQ(rec.service.shown[0].title, QStringLiteral("Chyba! (EConvertError,Form1)"));
    // The run is no longer in progress after its step threw.
    EXPECT_FALSE(state.run.inProgress);
}
