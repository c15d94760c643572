// SPDX-License-Identifier: MIT
#include "Accessibility.h"

#include "Forms.h"
#include "Image.h"

#include <QAccessibleWidget>
#include <QFrame>

namespace {

class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

    int childCount() const override { return int(shownChildren().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QAccessibleInterface*> children = shownChildren();
        return index >= 0 && index < children.size() ? children.at(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return int(shownChildren().indexOf(const_cast<QAccessibleInterface*>(child)));
    }

private:
    QList<QAccessibleInterface*> shownChildren() const
    {
        QList<QAccessibleInterface*> children;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface* child = QAccessibleWidget::child(i);
            if (child &&
                !(child->object() && child->object()->property("accessibleHidden").toBool()))
                children.append(child);
        }
        return children;
    }
};

class ImageAccessible : public QAccessibleWidget {
public:
    explicit ImageAccessible(QWidget* image) : QAccessibleWidget(image, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override
    {
        // A hidden picture shows no throw, whatever it still holds for the next showing.
        if (t == QAccessible::Name && widget()->isHidden())
            return QString();
        return QAccessibleWidget::text(t);
    }
};

// The classes declare no meta-object of their own, so they are asked for as QWidget.
QAccessibleInterface* platformWidgetAccessible(const QString& key, QObject* object)
{
    // Qt makes a plain frame a "frame", the role of a top-level window; inside a window the
    // forms' frames are panels that group controls.
    if (key == QLatin1String("QFrame") && object->metaObject() == &QFrame::staticMetaObject) {
        auto* frame = static_cast<QFrame*>(object);
        return frame->isWindow() ? nullptr : new QAccessibleWidget(frame, QAccessible::Pane);
    }
    if (key != QLatin1String("QWidget"))
        return nullptr;
    if (auto* form = dynamic_cast<TForm*>(object))
        return new FormAccessible(form);
    if (auto* image = dynamic_cast<TImage*>(object))
        return new ImageAccessible(image);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(platformWidgetAccessible);
        return true;
    }();
    (void)installed;
}
