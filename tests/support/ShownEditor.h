#pragma once

#include "MessagePump.h"
#include "StripTestSupport.h"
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

    // PLAY's panel, called out from the header by a click on PLAY; null if it did not open.
    PlayPanel* openPlayPanel()
    {
        striptest::click (content.getPlayButton());
        pumpMessages (50);
        return content.getPlayPanel();
    }

    OrrinthEditor editor;
    OrrinthContent& content = editor.getContent();
};
