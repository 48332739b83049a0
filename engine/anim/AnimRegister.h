// Registers the Animator with the component registry. In templates an Animator carries its
// controller inline ({"type":"Animator","controller":{...}}) in AnimatorController's JSON
// form, or by resource path ({"type":"Animator","controllerPath":"Anim/View"}).
#pragma once

namespace engine {
void RegisterAnimComponents();
}
