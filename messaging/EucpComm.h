/* The vendor SMS library libEUCPComm.so as the program calls it: four C functions.
 * Texts are NUL-terminated GBK byte strings. Every function returns 1 on success and
 * anything else on failure; the meaning of other values is the vendor's.
 * Plain C, so that a vendor (or the tests' fake) can build against it. */
#ifndef PELMARK_EUCPCOMM_H
#define PELMARK_EUCPCOMM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The library's file name, looked for only in the program's library folder. */
#define EUCP_LIBRARY_FILE_NAME "libEUCPComm.so"

/* Bytes the library may write into the balance buffer, the closing NUL included. The
 * program reserves more, so that a longer text cannot overrun its memory. */
#define EUCP_BALANCE_BUFFER_SIZE 16

/* One received SMS: sender number, two values, content, time, a value. The values are not
 * used. Called in the thread that called ReceiveSMS, before ReceiveSMS returns. */
typedef void (*EucpReceiveCallback)(const char *sender, int32_t value1, int32_t value2,
                                    const char *content, const char *time, int32_t value3);

/* Writes the account's balance as decimal text into balance. */
int32_t GetBalance(const char *accountId, char *balance);
/* Sends content to the numbers (joined by ","); the program always passes "1" as flag. */
int32_t SendSMS(const char *accountId, const char *numbers, const char *content, const char *flag);
/* As SendSMS, sent at scheduleTime ("yyyymmddHHMM00"). */
int32_t SendScheSMS(const char *accountId, const char *numbers, const char *content,
                    const char *scheduleTime, const char *flag);
/* Calls callback once for each SMS received for the account. */
int32_t ReceiveSMS(const char *accountId, EucpReceiveCallback callback);

#ifdef __cplusplus
}
#endif

#endif
