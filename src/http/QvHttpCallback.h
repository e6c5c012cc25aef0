// The function that receives a request's progress reports and final outcome, on a worker thread.
#pragma once

// pRecvData is the downloaded bytes (nRecvLen bytes), a UTF-16 text (nRecvLen characters), or
// null: in a progress report (nProgress 1, nRecvLen the percentage), and in the final call of
// a download into a sink (nRecvLen the bytes the sink took). Every pointer is valid only during
// the call.
using QvHttpCallback = void (*)(void* pUserData, int nReqType, int nDataType,
                                const char16_t* szReqInfo, int nReqInfoLen, int nProgress,
                                const unsigned char* pSendData, int nSendLen, const void* pRecvData,
                                int nRecvLen);
