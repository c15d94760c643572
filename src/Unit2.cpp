// SPDX-License-Identifier: MIT
#include "Unit2.h"

#include "Unit1.h"

#include "platform/Application.h"
#include "platform/Events.h"

// Leads from the menu to the single-player window: Button1Click shows Form1 and hides the menu, so
// both globals must be set before a click, while Button2Click only shows a message.
TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* Owner) : TForm(Owner)
{
    setupUi(this);

    OnClick(Button1, [this](QObject* Sender) { Button1Click(Sender); });
    OnClick(Button2, [this](QObject* Sender) { Button2Click(Sender); });
}

void TForm2::Button1Click(QObject*)
{
    Form1->show();
    Form1->raise();
    Form1->activateWindow();
    Form2->setVisible(false);
}

void TForm2::Button2Click(QObject*)
{
    Application->MessageBox(QStringLiteral("Trwają testy beta"), QStringLiteral("Multiplayer"),
                            MB_OK | MB_ICONINFORMATION);
}
