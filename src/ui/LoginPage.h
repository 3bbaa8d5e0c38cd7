#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class LoginPage;
}

struct AppState;

// The first page: logging in and out, registering and editing doctors, and
// the about dialog.
class LoginPage : public QWidget {
    Q_OBJECT

public:
    LoginPage(AppState& state, QWidget* parent);
    ~LoginPage() override;

Q_SIGNALS:
    // "O programu" was pressed; the main window shows the about dialog.
    void AboutRequested();

private:
    AppState& state;
    std::unique_ptr<Ui::LoginPage> ui;
};
