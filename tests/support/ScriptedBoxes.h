// SPDX-License-Identifier: MIT
#pragma once

#include "Application.h"

#include <QList>
#include <QString>

#include <functional>

// Stands in for the real message boxes: records each box, answers it from a script, and can
// run events "while the box is open" as the real box's own loop would.
class ScriptedBoxes {
public:
    struct Box {
        QString text;
        QString caption;
        int flags = 0;
    };

    explicit ScriptedBoxes(TApplication& application) : m_application(application)
    {
        m_application.setMessageBoxPresenter(
            [this](const QString& text, const QString& caption, int flags) {
                shown.append({text, caption, flags});
                if (whileOpen)
                    whileOpen();
                if ((flags & 0x0F) != MB_YESNO)
                    return int(IDOK);
                if (answers.isEmpty()) {
                    unexpectedQuestion = true;
                    return int(IDNO);
                }
                return answers.takeFirst();
            });
    }
    ~ScriptedBoxes() { m_application.setMessageBoxPresenter({}); }

    ScriptedBoxes(const ScriptedBoxes&) = delete;
    ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;

    QList<Box> shown;
    QList<int> answers;              // for Yes/No questions, in order
    std::function<void()> whileOpen; // runs inside every box
    bool unexpectedQuestion = false; // a question came with no answer scripted

private:
    TApplication& m_application;
};
