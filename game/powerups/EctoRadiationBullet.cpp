/*
 * Switches a pooled bullet between its flying picture and its hit splash, and delays its switching
 * off until the splash is over.
 */
#include "game/powerups/EctoRadiationBullet.h"

#include "engine/core/GameObject.h"
#include "game/ui/ParticleEffect.h"

namespace Corvane::Gameplay::PowerUps {

void EctoRadiationBullet::OnEnable() {
    Bullet::OnEnable();
    // The last hit left the picture hidden and the splash on, so each reuse has to put both back.
    if (mainBulletObject) mainBulletObject->SetActive(true);
    if (onHitPS) onHitPS->gameObject().SetActive(false);
}

void EctoRadiationBullet::OnBulletReachedTarget(Units::Ghost* ghostTarget) {
    Bullet::OnBulletReachedTarget(ghostTarget);
    if (mainBulletObject) mainBulletObject->SetActive(false);
    if (onHitPS) {
        onHitPS->gameObject().SetActive(true);
        onHitPS->Play();
    }
}

void EctoRadiationBullet::OnBulletLifespanEnded() {
    StopCoroutine(_ending);
    _ending = StartCoroutine(IeEndAfterSplash());
}

Engine::Coroutine EctoRadiationBullet::IeEndAfterSplash() {
    // A bullet that ends without a hit has its splash switched off, so there is no wait.
    while (onHitPS && onHitPS->gameObject().activeInHierarchy() && onHitPS->IsAlive(true))
        co_await Engine::NextFrame{};
    gameObject().SetActive(false);
}

}  // namespace Corvane::Gameplay::PowerUps
