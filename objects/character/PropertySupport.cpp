/*
 * Supports the objects' property code: failed writes are logged with the error being handled, and
 * comparing a pointer with Player helps decide which objects save their whole form.
 */
#include "objects/character/PropertySupport.h"

#include "base/ErrorGuard.h"
#include "objects/Character.h"


void LogSetPropertyError(const std::string& Tag, const std::string& Name, const std::string& Value) {
  if (!Log) return;
  Log->LogErrorFmt(Tag, "%s Name:Value = %s %s", {guard_detail::CurrentMessage(), Name, Value});
}

bool IsPlayerObject(const TGameObject* Object) {
  return Player && Object == static_cast<const TGameObject*>(Player);
}

bool WritesWholeForm(const TGameObject* Object) { return IsPlayerObject(Object) || (Object && Object->SaveWholeForm); }
