#pragma once

// How long a desktop's shortcut service may take to answer before the hot key counts as
// failed there and the next service is tried.
struct HotKeyTimeouts
{
    // A reply to a call, and an answer that asks nobody.
    int replyMs = 10000;
    // A portal's answer to a binding, which the desktop may first put to the user.
    int bindingMs = 120000;
};
