// Every power class of the registry, by family, with its singleton.
#pragma once

#include "powers/AreaPowers.h"
#include "powers/AttackPowers.h"
#include "powers/HoldPowers.h"
#include "powers/MindPowers.h"
#include "powers/MovementPowers.h"
#include "powers/MultiplyPowers.h"
#include "powers/PerceptionPowers.h"
#include "powers/ShieldPowers.h"
#include "powers/StatPowers.h"
#include "powers/StealthPowers.h"
#include "powers/TransformPowers.h"
#include "powers/spells/SpellPowers.h"
