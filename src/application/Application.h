// SPDX-License-Identifier: MIT
#pragma once

#include "Exceptions.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class KeyRules;
class TForm;

// Button and icon flags of a message box, and the button it returns.
enum : int {
    MB_OK = 0x00,
    MB_YESNO = 0x04,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDYES = 6, IDNO = 7 };

// The application object: owns the windows, runs the loop, shows the message boxes and turns
// exceptions that escape event handlers into the error box.
class TApplication {
public:
    // Shows a modal box and returns the button's identifier. Tests replace it with a script.
    using MessageBoxPresenter =
        std::function<int(const QString& text, const QString& caption, int flags)>;

    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize() {}

    // Constructs a window owned by the application. The reference is set only once the window
    // is fully built, so a constructor that raises leaves it null. The first one is MainForm.
    template <class T> void CreateForm(T*& reference)
    {
        reference = nullptr;
        auto form = std::make_unique<T>();
        reference = form.get();
        adopt(std::move(form));
    }

    // Shows MainForm and dispatches events until Terminate's quit is taken.
    void Run();
    // Posts the quit and returns: the running handler and the events already queued still run.
    void Terminate();
    bool terminated() const { return m_terminated; }

    int MessageBox(const QString& text, const QString& caption, int flags);
    void ShowException(const Exception& e);
    // The loop's handling of an exception that escaped a handler: EAbort is dropped, any other
    // is shown in the error box.
    void handleException(const std::exception_ptr& error) noexcept;

    // The executable's file name without its directory and extension, all but the first
    // character lowered.
    QString Title() const { return m_title; }
    TForm* MainForm() const { return m_mainForm; }

    void setMessageBoxPresenter(MessageBoxPresenter presenter);
    // Destroys the owned windows, the newest first.
    void destroyForms();

private:
    void adopt(std::unique_ptr<TForm> form);

    std::vector<std::unique_ptr<TForm>> m_forms;
    TForm* m_mainForm = nullptr;
    QString m_title;
    MessageBoxPresenter m_presenter;
    // The one watch of held keys, for the picture buttons' keys and the boxes.
    std::unique_ptr<KeyRules> m_keyRules;
    bool m_terminated = false;
    int m_errorBoxDepth = 0; // error boxes open now, one inside the other
};

extern TApplication* Application;

// The error box's text: a full stop is added unless the message is empty or already ends in a
// character that sorts at or below "." in the code page.
QString errorBoxText(const QString& message);
