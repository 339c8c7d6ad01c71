#pragma once

#include "MessagePump.h"
#include "editor/window/OrrinthEditor.h"

// A processor's editor on the (virtual) display as a host shows it, its first frames drawn.
struct ShownEditor
{
    explicit ShownEditor (OrrinthProcessor& p) : editor (p)
    {
        editor.addToDesktop (0);
        editor.setVisible (true);
        pumpMessages (30);
    }

    OrrinthEditor editor;
    OrrinthContent& content = editor.getContent();
};
