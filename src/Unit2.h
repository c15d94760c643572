// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Forms.h"

#include "ui_Unit2.h"

// The start menu, and the application's main window.
class TForm2 : public TForm, private Ui::TForm2 {
public:
    explicit TForm2(QWidget* Owner = nullptr);

    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
};

extern TForm2* Form2;
