#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TForm2;
}

// The about dialog: origin, planned features, version and author.
class TForm2 : public QDialog {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent);
    ~TForm2() override;

    // The address that clicking the author's name writes to.
    static const char* authorMailto;

    void Button1Click();
    void Label13Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TForm2> ui;
};
