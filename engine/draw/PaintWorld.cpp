/*
 * Turns world objects (sprites, skeletons, particles, text meshes and lines) into pixel rectangles
 * or triangles for the renderer. World positions go through the camera to screen points whose y
 * counts up, and are then subtracted from the view's height because pixels count down. Pictures
 * are tinted first and then copied, since the tint is set on the shared texture and read back by
 * BlendingOf. Turned copies and line shapes are offered to NoteOperation before they are drawn,
 * and a true result ends the call without drawing. Apart from skeletons, which test for it, these
 * objects need view.camera to be set.
 */
#include "engine/core/Log.h"
#include "engine/draw/Blend.h"
#include "engine/draw/DrawerImpl.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneObject.h"
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Engine {

using namespace Drawing;

void FrameDrawer::Impl::DrawSprite(const SpriteRenderer& sprite)
{
    const SpritePtr art = sprite.GetSprite();
    if (!art) return;
    const Picture* picture = pictures.Of(*art);
    if (!picture || sprite.color.a <= 0.0f) return;
    // The picture at the sprite's size and scale with its pivot on the object's position,
    // turned about the pivot and mirrored by its flips and negative scales.
    const Transform& t = sprite.GetTransform();
    // Position and scale are taken together; the scale's size goes into w and h, its sign only
    // into the flips.
    Vector3 position, scale;
    t.PositionAndLossyScale(position, scale);
    const Vector2 size = sprite.DrawSize();
    const float w = std::fabs(size.x * scale.x) * view.pixelsPerUnit;
    const float h = std::fabs(size.y * scale.y) * view.pixelsPerUnit;
    if (w <= 0.0f || h <= 0.0f) return;
    const Vector2 pivot = art->Pivot();
    const Vector3 p = view.camera->WorldToScreenPoint(position, view.screen);
    // The top left corner of the unturned box. With a view 600 high, p.y 200, h 100 and pivot.y 0,
    // the top is 600 - 200 - 100 = 300, so the box ends at row 400, where the object stands.
    const SDL_FRect to{p.x - pivot.x * w, static_cast<float>(view.height) - p.y - (1.0f - pivot.y) * h, w, h};
    // Relative to the box's corner, not the screen, as SDL takes a centre of rotation.
    const SDL_FPoint centre{pivot.x * w, (1.0f - pivot.y) * h};
    // A flip and a negative scale on the same axis cancel out, so the picture is mirrored only
    // when exactly one of them is present.
    const bool flipX = sprite.flipX != (scale.x < 0.0f);
    const bool flipY = sprite.flipY != (scale.y < 0.0f);
    const auto flip =
        static_cast<SDL_RendererFlip>((flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0));
    const SDL_Rect from = SourceRect(*art, *picture);
    const double angle = -static_cast<double>(t.EulerAngles().z); // the screen turns clockwise
    // The last argument is true only for an opaque source at an exact quarter turn: 90 and -180
    // leave no remainder, 45 does.
    Tint(picture->texture, sprite.color, picture->OpaqueIn(from) && std::fmod(angle, 90.0) == 0.0);
    if (angle == 0.0 && flip == SDL_FLIP_NONE) {
        Copy(picture->texture, from, to); // the faster way when nothing turns
        return;
    }
    // Everything that decides the pixels is handed over, blending included, so this has to come
    // after Tint.
    const Noted noted = NoteOperation(Noting::TurnedCopy, picture->texture, BlendingOf(picture->texture), from, to,
                                      angle, centre, flipX, flipY);
    if (noted) return;
    // SDL makes the turned copy only when CopyTurned returns false.
    if (!surface.CopyTurned(picture->texture, from, to, angle, centre, flipX, flipY, true))
        SDL_RenderCopyExF(surface.Renderer(), picture->texture, &from, &to, angle, &centre, flip);
}

void FrameDrawer::Impl::DrawSkeleton(const SkeletonAnimation& skeleton, bool onCanvas)
{
    const Transform& t = skeleton.GetTransform();
    // A canvas over the screen counts in the screen's pixels already; the world, and a canvas in
    // it, in units seen through the camera.
    const bool throughCamera = !onCanvas || worldUnits;
    if (throughCamera && !view.camera) return;
    const float pixels = throughCamera ? view.pixelsPerUnit : 1.0f;
    for (const DrawnRegion& region : skeleton.GetSkeleton().Regions()) {
        const SpritePtr art = render.FindSprite(region.attachment->picture);
        if (!art) {
            const RegionAttachmentData& a = *region.attachment;
            // The insert succeeds only the first time a name and picture are met together, so a
            // missing picture is logged once and not at every draw. The newline keeps the two
            // parts of the key apart.
            if (undrawnAttachments.insert(a.name + '\n' + a.picture).second) {
                Log::Error("skeleton '{}': attachment '{}' is not drawn, its picture '{}' is no sprite",
                           skeleton.GetSceneObject().Name(), a.name, a.picture);
            }
            continue;
        }
        const Picture* picture = pictures.Of(*art);
        if (!picture) continue;
        // Without a size of its own the attachment takes its picture's (a canvas's units are a
        // hundredth of a sprite's).
        const Vector2 own = art->WorldSize() * (onCanvas ? 100.0f : 1.0f);
        // The attachment's own width decides which size is used, separately from the height, so
        // one may come from the skeleton and the other from the picture.
        const float width = region.attachment->width > 0.0f ? region.size.x : own.x * region.scale.x;
        const float height = region.attachment->height > 0.0f ? region.size.y : own.y * region.scale.y;
        // The picture's own axes, carried from the skeleton through the object, which may turn,
        // scale and mirror them further: the first one's direction turns the picture, their
        // lengths scale it, and where they have swapped sides it is mirrored.
        const float r = region.rotation * Mathf::DEG_TO_RAD;
        const Vector2 along{std::cos(r), std::sin(r)};
        // The second axis is the first turned a quarter counterclockwise, or clockwise when
        // mirrored: at rotation 0 it is (0, 1) or (0, -1).
        const Vector2 across =
            region.mirrored ? Vector2{std::sin(r), -std::cos(r)} : Vector2{-std::sin(r), std::cos(r)};
        const Vector3 centre = t.TransformPoint({region.centre.x, region.centre.y, 0.0f});
        // Taking the centre away removes the object's position and leaves only its turn, scale and
        // mirroring of a step one unit long. The length of x is therefore the scale along that
        // axis.
        const Vector3 x = t.TransformPoint({region.centre.x + along.x, region.centre.y + along.y, 0.0f}) - centre;
        const Vector3 y = t.TransformPoint({region.centre.x + across.x, region.centre.y + across.y, 0.0f}) - centre;
        // A width of 1.5 under an object scaled by 2 at 50 pixels per unit gives 1.5 * 2 * 50 =
        // 150 pixels.
        const float w = std::fabs(width) * std::hypot(x.x, x.y) * pixels;
        const float h = std::fabs(height) * std::hypot(y.x, y.y) * pixels;
        // Written as a negated test so that NaN, which fails every comparison, is skipped along
        // with zero and infinite sizes.
        if (!(w > 0.0f && h > 0.0f && std::isfinite(w) && std::isfinite(h))) continue;
        // The sign of the cross product tells which side y lies on. An object scaled by -1 in x
        // gives x = (-1, 0), y = (0, 1) and a product of -1: the picture is turned by 180 degrees
        // and flipped vertically, which together mirror it left to right.
        const bool mirrored = x.x * y.y - x.y * y.x < 0.0f;
        const Vector3 p = throughCamera ? view.camera->WorldToScreenPoint(centre, view.screen) : centre;
        const SDL_FRect to{p.x - w / 2.0f, static_cast<float>(view.height) - p.y - h / 2.0f, w, h};
        // The screen turns clockwise.
        const double angle = -static_cast<double>(std::atan2(x.y, x.x) * Mathf::RAD_TO_DEG);
        CopyCentred(*art, *picture, to, angle, mirrored, region.color);
    }
}

void FrameDrawer::Impl::CopyCentred(const Sprite& art, const Picture& picture, const SDL_FRect& to, double angle,
                                    bool flipY, Color tint)
{
    const SDL_Rect from = SourceRect(art, picture);
    // Brings the angle into -180 to 180, so that 360 becomes 0 and 359.9999 about -0.0001; both
    // then pass the test for the plain copy below.
    angle = std::remainder(angle, 360.0);
    Tint(picture.texture, tint, picture.OpaqueIn(from) && std::fmod(angle, 90.0) == 0.0);
    if (std::fabs(angle) < 1e-3 && !flipY) {
        Copy(picture.texture, from, to);
        return;
    }
    const SDL_FPoint centre{to.w / 2.0f, to.h / 2.0f};
    const Noted noted = NoteOperation(Noting::TurnedCopy, picture.texture, BlendingOf(picture.texture), from, to, angle,
                                      centre, false, flipY);
    if (noted) return;
    if (!surface.CopyTurned(picture.texture, from, to, angle, centre, false, flipY, true))
        SDL_RenderCopyExF(surface.Renderer(), picture.texture, &from, &to, angle, &centre,
                          flipY ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

void FrameDrawer::Impl::DrawParticles(const ParticleSystem& system)
{
    const SDL_Rect area = surface.DrawableArea();
    // Computed in double and compared with particlePixels, which carries over from one system to
    // the next, so all of them draw on one allowance.
    const double budget = static_cast<double>(PARTICLE_SCREENS) * area.w * area.h;
    const auto cut = [&] {
        if (!particlesCutLogged) {
            Log::Error("the particles of a frame cover more than {} screens: those of '{}' and after are not drawn",
                       PARTICLE_SCREENS, system.GetSceneObject().Name());
            particlesCutLogged = true;
        }
    };
    // Once an earlier system has gone over the allowance, later ones stop here before their
    // particles are even gathered.
    if (particlePixels > budget) return cut();
    const bool held = system.GetParticles(particles, view.pixelsPerUnit);
    const SpritePtr art = system.GetSprite();
    if (particles.empty() || !art) return;
    if (held && !particlesHeldLogged) {
        Log::Error("particles of '{}' are larger or faster than {} px wide and {} px a second on the screen; they are "
                   "held there",
                   system.GetSceneObject().Name(), ParticleSystem::MAX_SIZE_PIXELS, ParticleSystem::MAX_SPEED_PIXELS);
        particlesHeldLogged = true;
    }
    const Picture* picture = pictures.Of(*art);
    if (!picture) return;
    const Vector2 pixels = art->PixelSize();
    const float aspect = pixels.x > 0.0f && pixels.y > 0.0f ? pixels.y / pixels.x : 1.0f;
    for (const ParticleSystem::Particle& particle : particles) {
        const float w = particle.size * view.pixelsPerUnit, h = w * aspect;
        if (!(w > 0.0f && h > 0.0f)) continue;
        const Vector3 at = view.camera->WorldToScreenPoint(particle.position, view.screen);
        // Its pixels inside the area (y from the top).
        const double top = static_cast<double>(view.height) - at.y - h * 0.5;
        // The overlap of the particle with the area: centred at 790 and 40 wide in an area from 0
        // to 800, it counts 800 - 770 = 30 pixels. Without overlap the result is zero or negative.
        const double seenW =
            std::min<double>(at.x + w * 0.5, area.x + area.w) - std::max<double>(at.x - w * 0.5, area.x);
        const double seenH = std::min<double>(top + h, area.y + area.h) - std::max<double>(top, area.y);
        // Both are tested because two negative overlaps would multiply to a positive cost. The
        // particle that crosses the budget is counted but not drawn.
        if (seenW > 0.0 && seenH > 0.0) particlePixels += seenW * seenH;
        if (particlePixels > budget) return cut();
        const SDL_Rect from = SourceRect(*art, *picture);
        const SDL_FRect to{at.x - w * 0.5f, static_cast<float>(view.height) - at.y - h * 0.5f, w, h};
        Tint(picture->texture, particle.color, picture->OpaqueIn(from));
        Copy(picture->texture, from, to);
    }
}

void FrameDrawer::Impl::DrawWorldText(const TextMesh& mesh)
{
    // A line is fontSize x characterSize / 10 units high; the anchor's point of the text on the
    // object's position, its lines running on past their box as they are.
    const Transform& t = mesh.GetTransform();
    // A font size of 40 with characterSize 1 and scale 1 at 50 pixels per unit gives 40 * 50 / 10
    // = 200 pixels; tiny results are held at 1.
    const int size =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(mesh.DrawnFontSize()) * mesh.characterSize *
                                                 std::fabs(t.LossyScale().y) * view.pixelsPerUnit / 10.0f)));
    const Vector3 p = view.camera->WorldToScreenPoint(t.Position(), view.screen);
    const std::string& anchor = mesh.anchor;
    const float w = 4000.0f, h = 2.0f * static_cast<float>(size);
    // The box is placed so that the anchored edge or middle falls on the point: with p.x at 500,
    // "Right" spans -3500 to 500. Any other ending is centred.
    const float x = anchor.ends_with("Left") ? p.x : anchor.ends_with("Right") ? p.x - w : p.x - w * 0.5f;
    // Here y is the lower edge and counts up, so an "Upper" anchor hangs the box below the point
    // and a "Lower" one stands it on top.
    const float y = anchor.starts_with("Upper") ? p.y - h : anchor.starts_with("Lower") ? p.y : p.y - h * 0.5f;
    DrawText(view.ToPixels({x, y, w, h}), mesh.text, 0, mesh.richText, {mesh.color.r, mesh.color.g, mesh.color.b, 1},
             size, 1.0f, anchor, mesh.color.a, {false, false});
}

void FrameDrawer::Impl::DrawLine(const LineRenderer& line)
{
    if (line.positions.size() < 2) return;
    std::vector<SDL_FPoint> points;
    for (const Vector3& p : line.positions) {
        const Vector3 world = line.useWorldSpace ? p : line.GetTransform().TransformPoint(p);
        const Vector3 s = view.camera->WorldToScreenPoint(world, view.screen);
        points.push_back({s.x, static_cast<float>(view.height) - s.y});
    }
    // Repeating the first point makes the closing segment an ordinary one; it must happen before
    // the lengths are summed, so that it has its share of width and colour.
    if (line.loop) points.push_back(points.front());
    // Each segment a band as wide as the line there (its width in units, from the start's to
    // the end's along its length, at least a pixel), coloured from the start's colour to the
    // end's.
    std::vector<float> along{0.0f};
    // Running distance from the start to each point: segments of 30 and 10 pixels give 0, 30 and
    // 40, so the middle point's share is 0.75.
    for (std::size_t i = 1; i < points.size(); ++i)
        along.push_back(along.back() + std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y));
    const float length = along.back();
    const auto share = [&](std::size_t i) { return length > 0.0f ? along[i] / length : 0.0f; };
    const auto halfWidth = [&](float t) {
        const float units = line.startWidth + (line.endWidth - line.startWidth) * t;
        // Half a pixel to either side keeps the thinnest line one pixel wide.
        return std::max(0.5f, units * view.pixelsPerUnit * 0.5f);
    };
    const auto colour = [&](float t) {
        const Color c = Color::Lerp(line.startColor, line.endColor, t);
        return SDL_Color{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
    };
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const SDL_FPoint a = points[i], b = points[i + 1];
        const float span = along[i + 1] - along[i];
        // Points that coincide have no direction, and the normal below would divide by zero.
        if (span <= 0.0f) continue;
        const SDL_FPoint normal{-(b.y - a.y) / span, (b.x - a.x) / span};
        const float ta = share(i), tb = share(i + 1);
        const float ha = halfWidth(ta), hb = halfWidth(tb);
        const SDL_Color ca = colour(ta), cb = colour(tb);
        // Indices count from this segment's first vertex: the second band starts at 4 and is made
        // of triangles 4, 5, 6 and 4, 6, 7.
        const int first = static_cast<int>(vertices.size());
        vertices.push_back({{a.x + normal.x * ha, a.y + normal.y * ha}, ca, {0, 0}});
        vertices.push_back({{a.x - normal.x * ha, a.y - normal.y * ha}, ca, {0, 0}});
        vertices.push_back({{b.x - normal.x * hb, b.y - normal.y * hb}, cb, {0, 0}});
        vertices.push_back({{b.x + normal.x * hb, b.y + normal.y * hb}, cb, {0, 0}});
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    // Empty when all the points fall on one spot.
    if (indices.empty()) return;
    const Noted noted = NoteOperation(Noting::Shape, vertices, indices);
    if (noted) return;
    SDL_RenderGeometry(surface.Renderer(), nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

} // namespace Engine
