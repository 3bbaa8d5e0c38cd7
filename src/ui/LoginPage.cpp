/*
 * Builds the login page from its designer form, limits both edit fields to Windows-1250
 * characters, and passes the about button's click on as AboutRequested.
 */
#include "LoginPage.h"

#include "core/AppState.h"
#include "core/Cp1250Validator.h"
#include "ui_LoginPage.h"

LoginPage::LoginPage(AppState& appState, QWidget* parent)
    : QWidget(parent), state(appState), ui(std::make_unique<Ui::LoginPage>()) {
    ui->setupUi(this);
    ui->Edit1->setValidator(new Cp1250Validator(ui->Edit1));
    ui->Edit2->setValidator(new Cp1250Validator(ui->Edit2));
    connect(ui->Button1, &QPushButton::clicked, this, &LoginPage::AboutRequested);
}

LoginPage::~LoginPage() = default;
