#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class AboutDialog;
}

// The about dialog: origin, planned features, version and author.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent);
    ~AboutDialog() override;

    // The address that clicking the author's name writes to.
    static const char* authorMailto;

    // Clicking the author's name: a new mail to the author.
    void WriteToAuthor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NameControls();

    std::unique_ptr<Ui::AboutDialog> ui;
};
