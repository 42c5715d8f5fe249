#pragma once
// Installed on the application, holds back the input of every window while
// the window thread waits for something: keys, clicks, the wheel, input
// methods and close boxes are dropped; paints and timers go on.
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

class RetieneEntrada : public QObject {
public:
    bool escPulsada = false;  // Esc was pressed meanwhile

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape)
                escPulsada = true;
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::InputMethod:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }
};
