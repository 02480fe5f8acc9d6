#pragma once
// Chat calls of the web service; fetched messages go to MsgList.

// Sends `msg` to the player `frdlogin`. The outcome is not reported.
void PostChatMsg(const char* frdlogin, const char* msg);
// The same call, for a screen that confirms a sent message: true when the service answered
// code 0.
bool SendChatMsg(const char* frdlogin, const char* msg);
// Appends the service's waiting messages behind those already in MsgList; true when at
// least one was added.
bool GetChatMsg();
