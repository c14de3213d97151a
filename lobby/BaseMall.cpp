/*
 * Fetches one tag's shop record and keeps it shared, not copied.
 */
#include "lobby/BaseMall.h"

#include "data/Global.h"

void BaseMall::Init(protoPB::EMallTag mTag) {
    mallData = Global::Instance().MallCfg.GetMallTagData(mTag);
}
