// SPDX-License-Identifier: MIT
#pragma once

#include "ScriptedBoxes.h"

#include "Application.h"

#include <QCoreApplication>
#include <QEvent>

#include <functional>
#include <vector>

// The application object with its message boxes scripted, as every test that needs one has it.
// It tears down in the one order that is safe: the windows first, while the script still answers
// any box they raise on the way out (a real box would wait for a click that never comes), then
// what they let go of, then the script, then the application object.
class ScriptedApplication {
public:
    ScriptedApplication() = default;
    ~ScriptedApplication()
    {
        application.destroyForms();
        for (const auto& forget : m_forget)
            forget();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ScriptedApplication(const ScriptedApplication&) = delete;
    ScriptedApplication& operator=(const ScriptedApplication&) = delete;

    // Creates a window owned by the application; its global is null again once it is gone.
    template <class T> void createForm(T*& reference)
    {
        m_forget.push_back([&reference] { reference = nullptr; });
        application.CreateForm(reference);
    }

    TApplication application;
    ScriptedBoxes boxes{application};

private:
    std::vector<std::function<void()>> m_forget;
};
