#pragma once
// Primitive meshes for objects that have no model of their own: a box, sphere, cylinder, capsule, plane or
// ring of a given size, centred on their object, with uvs, front faces wound clockwise (as every mesh of
// the engine) so the compositor lights and culls them like any other mesh.
//
// Sizes are whole sizes in the object's local units:
// - Box: size.x by size.y by size.z.
// - Sphere: the diameters along x, y and z (an ellipsoid when they differ); about 500 triangles.
// - Cylinder, Capsule: stand along y; size.x and size.z are the diameters, size.y the whole height (a capsule
//   no taller than it is wide has no straight part between its ends). Its ends are half spheres whose radius
//   is half the narrower diameter (half ellipsoids when x and z differ).
// - Plane: lies in the x-z plane, facing up and down (both sides are drawn), size.x by size.z; size.y unused.
// - Ring: a flat band in the x-z plane, both sides drawn; size.x and size.z are the outer diameters and
//   size.y the band's width from the outer edge inwards (0 or more than the radius: a tenth of the diameter).
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render/renderer.hpp"

namespace engine::render {

enum class PrimitiveType { Box, Sphere, Cylinder, Capsule, Plane, Ring };

// A new mesh of that shape and size, its bounds worked out. It has no vertex normals (faces are shaded by
// their own); RecalculateNormals gives it them.
MeshRef PrimitiveMesh(PrimitiveType type, Vec3 size = Vec3(1.0f));

// Gives `go` a mesh filter holding the shape and a mesh renderer whose shared material (its own, named
// after the shape) has `colour`; a material texture may be set on it afterwards. Returns the renderer.
// An object that has a mesh filter or renderer already keeps it, with the new mesh and material in it.
MeshRenderer* AddPrimitive(GameObject& go, PrimitiveType type, Vec3 size, Color colour);

}  // namespace engine::render
