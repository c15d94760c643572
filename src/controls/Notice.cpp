// SPDX-License-Identifier: MIT
#include "Notice.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QWidget>

namespace {

class Notice : public QWidget {
    Q_OBJECT

public:
    explicit Notice(QWidget* window) : QWidget(window)
    {
        // Out of the window's tree: a reader walking the controls finds no stale notice there.
        setProperty("accessibleHidden", true);
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(0, 0);
        hide();
    }

    QString text;
};

class NoticeAccessible : public QAccessibleWidget {
public:
    explicit NoticeAccessible(Notice* notice) : QAccessibleWidget(notice, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? static_cast<Notice*>(widget())->text : QString();
    }
};

QAccessibleInterface* noticeAccessible(const QString& key, QObject* object)
{
    if (key != QLatin1String(Notice::staticMetaObject.className()))
        return nullptr;
    auto* notice = qobject_cast<Notice*>(object);
    return notice ? new NoticeAccessible(notice) : nullptr;
}

Notice* noticeOf(QWidget* window)
{
    for (QObject* child : window->children())
        if (auto* notice = qobject_cast<Notice*>(child))
            return notice;
    return nullptr;
}

} // namespace

void announce(QWidget* window, const QString& text)
{
    static const bool installed = [] {
        QAccessible::installFactory(noticeAccessible);
        return true;
    }();
    (void)installed;

    // Behind a modal box the window takes no keys, and the box is what the player hears.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window->window())
        return;
    Notice* notice = noticeOf(window);
    if (!notice)
        notice = new Notice(window);
    notice->text = text;
    // Hidden, then shown: showing is what is spoken, so the same text twice is told twice.
    notice->hide();
    notice->show();
}

#include "Notice.moc"
