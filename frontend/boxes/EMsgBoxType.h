#pragma once

// Kinds of modal box; Warning and Error have no box, so asking for one shows nothing.
enum class EMsgBoxType {
    None = 0,
    Info = 1,
    Warning = 2,
    Error = 3,
    ResultBox = 4,
    OKCancel = 5,
};
