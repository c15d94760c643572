// SPDX-License-Identifier: MIT
#pragma once

#include <QProgressBar>

// A progress bar with its own whole-number model: minimum, maximum, position and step, with the
// position always kept within the range. Qt's bar only displays it; an empty bar shows its
// groove alone.
class TProgressBar : public QProgressBar {
    Q_OBJECT
    // Set by the form description or by code and watched by nothing, so no change signals.
    // clazy:excludeall=qproperty-without-notify
    Q_PROPERTY(int min READ min WRITE setMin)
    Q_PROPERTY(int max READ max WRITE setMax)
    Q_PROPERTY(int position READ position WRITE setPosition)
    Q_PROPERTY(int step READ step WRITE setStep)

public:
    explicit TProgressBar(QWidget* parent = nullptr);

    int min() const { return m_min; }
    void setMin(int min);
    int max() const { return m_max; }
    // Pulls the position into the new range, so a maximum of 0 leaves it at 0.
    void setMax(int max);
    int position() const { return m_position; }
    void setPosition(int position);
    int step() const { return m_step; }
    void setStep(int step) { m_step = step; }
    // Adds the step to the position. A step past the maximum stops at the maximum.
    void stepIt();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Qt's own range and value would bypass the model; keep them out of reach of the forms.
    using QProgressBar::setMaximum;
    using QProgressBar::setMinimum;
    using QProgressBar::setRange;
    using QProgressBar::setValue;

    void clampPosition(qint64 position);
    void updateDisplay();

    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
    int m_step = 10;
};
