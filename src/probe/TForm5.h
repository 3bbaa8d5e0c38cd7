#pragma once

#include <QDialog>

// The probe settings dialog: port, time axis, calibration, priority.
class TForm5 : public QDialog {
    Q_OBJECT

public:
    explicit TForm5(QWidget* parent);
};
