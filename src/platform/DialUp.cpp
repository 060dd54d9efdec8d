#include "platform/DialUp.h"

bool IsOnline()
{
    return false;
}

void HangUpAll()
{
}
