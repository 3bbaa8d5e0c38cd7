#pragma once

#include <QDialog>

// The registration dialog: registers a new doctor or edits the active one.
class TForm3 : public QDialog {
    Q_OBJECT

public:
    explicit TForm3(QWidget* parent);
};
