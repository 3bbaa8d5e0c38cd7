#pragma once

#include <QDialog>

// The save-measurement dialog: date, time and notes of a run to be stored.
class TForm4 : public QDialog {
    Q_OBJECT

public:
    explicit TForm4(QWidget* parent);
};
