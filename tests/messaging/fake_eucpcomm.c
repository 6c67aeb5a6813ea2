/* A stand-in for the vendor SMS library, scripted by the tests through the environment:
 *   FAKE_EUCP_LOG       file to which every call appends a line: the function's name and
 *                       each text argument as hexadecimal bytes, separated by blanks
 *   FAKE_EUCP_RESULT    the value every function returns (default 1)
 *   FAKE_EUCP_BALANCE   the text GetBalance writes, NUL included
 *   FAKE_EUCP_BALANCE_FILL  instead, this many '9' bytes without a NUL
 *   FAKE_EUCP_SMS       the SMS ReceiveSMS delivers: records separated by 0x1E, each
 *                       sender 0x1F content 0x1F time
 * Built without SendScheSMS when FAKE_EUCP_WITHOUT_SCHEDULE is defined. */
#include "messaging/EucpComm.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void LogText(FILE *log, const char *text)
{
    fputc(' ', log);
    if (!*text)
        fputc('-', log);
    for (const unsigned char *p = (const unsigned char *)text; *p; ++p)
        fprintf(log, "%02x", *p);
}

static void LogCall(const char *name, const char *const *texts, int count)
{
    const char *path = getenv("FAKE_EUCP_LOG");
    if (!path)
        return;
    FILE *log = fopen(path, "a");
    if (!log)
        return;
    fputs(name, log);
    for (int i = 0; i < count; ++i)
        LogText(log, texts[i]);
    fputc('\n', log);
    fclose(log);
}

static int32_t Result(void)
{
    const char *value = getenv("FAKE_EUCP_RESULT");
    return value ? (int32_t)atoi(value) : 1;
}

int32_t GetBalance(const char *accountId, char *balance)
{
    const char *texts[] = {accountId};
    LogCall("GetBalance", texts, 1);
    const char *fill = getenv("FAKE_EUCP_BALANCE_FILL");
    const char *text = getenv("FAKE_EUCP_BALANCE");
    if (fill)
        memset(balance, '9', (size_t)atoi(fill));
    else if (text)
        strcpy(balance, text);
    return Result();
}

int32_t SendSMS(const char *accountId, const char *numbers, const char *content, const char *flag)
{
    const char *texts[] = {accountId, numbers, content, flag};
    LogCall("SendSMS", texts, 4);
    return Result();
}

#ifndef FAKE_EUCP_WITHOUT_SCHEDULE
int32_t SendScheSMS(const char *accountId, const char *numbers, const char *content, const char *scheduleTime,
                    const char *flag)
{
    const char *texts[] = {accountId, numbers, content, scheduleTime, flag};
    LogCall("SendScheSMS", texts, 5);
    return Result();
}
#endif

int32_t ReceiveSMS(const char *accountId, EucpReceiveCallback callback)
{
    const char *texts[] = {accountId};
    LogCall("ReceiveSMS", texts, 1);
    const char *script = getenv("FAKE_EUCP_SMS");
    if (script && *script) {
        char *records = strdup(script);
        char *record = records;
        while (record) {
            char *nextRecord = strchr(record, 0x1E);
            if (nextRecord)
                *nextRecord++ = '\0';
            char *content = strchr(record, 0x1F);
            char *time = content ? strchr(content + 1, 0x1F) : NULL;
            if (content)
                *content++ = '\0';
            if (time)
                *time++ = '\0';
            callback(record, 7, 8, content ? content : "", time ? time : "", 9);
            record = nextRecord;
        }
        free(records);
    }
    return Result();
}
