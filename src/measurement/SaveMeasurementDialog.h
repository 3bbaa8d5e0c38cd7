#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class SaveMeasurementDialog;
}

// The save-measurement dialog: the date and time of a measurement and its
// notes, confirmed with "&Uložit" or dropped with "&Zrušit", Esc or the
// close box. It serves saving a run and editing a stored measurement's
// notes.
class SaveMeasurementDialog : public QDialog {
    Q_OBJECT

public:
    explicit SaveMeasurementDialog(QWidget* parent);
    ~SaveMeasurementDialog() override;

    // Shows the dialog modally with these texts, the notes ready for
    // typing; true when the doctor confirmed with "&Uložit".
    bool Ask(const QString& date, const QString& time, const QString& notes);

    // The notes as the doctor left them, lines separated by "\n".
    QString Notes() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void NameControls();
    // "&Zrušit".
    void Cancel();

    std::unique_ptr<Ui::SaveMeasurementDialog> ui;
};
