// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

// A label that sizes itself to its text, so a longer caption is never clipped. QLabel::setText
// is not virtual and a QLabel signals no change of its text, so the label sizes itself where Qt
// tells it that its size hint may have changed: when it is shown (a text set while the window
// was hidden, as the form description's texts are, posts nothing), when its font changes, and on
// the layout request Qt posts to its parent ahead of the repaint when the text changes on screen.
// So it sizes whether its text is set through a QLabel, by name or by the form description.
class TLabel : public QLabel {
    Q_OBJECT

public:
    explicit TLabel(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
