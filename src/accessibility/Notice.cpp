// SPDX-License-Identifier: MIT
#include "Notice.h"

#include "OutOfTree.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QHideEvent>
#include <QWidget>

namespace {

class Notice : public QWidget {
    Q_OBJECT

public:
    Notice(QWidget* window, const QString& text) : QWidget(window), text(text)
    {
        // Out of the window's tree: a reader walking the controls finds no stale notice there.
        keepOutOfTree(this);
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(0, 0);
        hide();
    }

    const QString text;

protected:
    // Told once: hidden with its window, a notice stays hidden when the window comes back, where
    // Qt would show it, and so tell it, again. Its window gone, no reader is owed it.
    void hideEvent(QHideEvent* event) override
    {
        if (!event->spontaneous() && !isHidden())
            hide();
    }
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
    // Each notice is an object of its own that keeps its text, since a reader asks for the name
    // only after it hears the notice come: one reused object would have the pause's "Rzucaj" in
    // it by then. The one before stays, and stays shown, for a reader that is late: Orca 48
    // passes over a notice's coming when a later change of the same object's showing waits
    // behind it, so hiding it would silence it. Older ones go.
    const QList<Notice*> earlier = window->findChildren<Notice*>(Qt::FindDirectChildrenOnly);
    for (qsizetype i = 0; i + 1 < earlier.size(); ++i)
        delete earlier[i];
    // Showing is what is spoken, so the same text twice is told twice.
    (new Notice(window, text))->show();
}

#include "Notice.moc"
