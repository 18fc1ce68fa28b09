/*
 * Expands the lists of globals.h twice, once to define the globals and once to assign their start
 * values again. The two flags outside the lists are written out by hand in both places.
 */
#include "runtime/globals.h"

#include <cstring>

#define QV_DEFINE_SCALAR(name, start) int32_t name = start;
#define QV_DEFINE_ARRAY(name, count) int32_t name[count] = {};
#define QV_DEFINE_TABLE(type, name, count) type name[count] = {};
QV_SCALAR_GLOBALS(QV_DEFINE_SCALAR)
QV_ARRAY_GLOBALS(QV_DEFINE_ARRAY)
QV_SLOT_TABLES(QV_DEFINE_TABLE)
#undef QV_DEFINE_SCALAR
#undef QV_DEFINE_ARRAY
#undef QV_DEFINE_TABLE

bool qv_imageLoadFailed = false;
bool qv_saveUnreadable = false;

void RestoreProgramStartState() {
#define QV_RESTORE_SCALAR(name, start) name = start;
// The name is a real array here, so sizeof covers all its elements.
#define QV_RESTORE_ARRAY(name, count) std::memset(name, 0, sizeof name);
#define QV_RESTORE_TABLE(type, name, count) std::memset(name, 0, sizeof name);
    QV_SCALAR_GLOBALS(QV_RESTORE_SCALAR)
    QV_ARRAY_GLOBALS(QV_RESTORE_ARRAY)
    QV_SLOT_TABLES(QV_RESTORE_TABLE)
#undef QV_RESTORE_SCALAR
#undef QV_RESTORE_ARRAY
#undef QV_RESTORE_TABLE
    qv_imageLoadFailed = false;
    qv_saveUnreadable = false;
}
