#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <functional>

// Acts on the next modal dialog of type Dialog as soon as it is shown, and
// notes how often that happened. The watch ends with the context object.
template <class Dialog>
void WhenShown(QObject& context, std::function<void(Dialog&)> act, int* shown = nullptr) {
    auto* timer = new QTimer(&context);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, shown] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            if (shown != nullptr) {
                ++*shown;
            }
            act(*dialog);
        }
    });
    timer->start();
}

// Types the text into the widget key by key, Czech letters included (which
// QTest's key clicks take only as ASCII).
inline void TypeText(QWidget& widget, const QString& text) {
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(&widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(&widget, &release);
    }
}
