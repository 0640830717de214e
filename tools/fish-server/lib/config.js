'use strict';

// The table configuration the server sends as GetConfig, and the values the table itself plays
// by (bets, fish kinds, bosses, levels). Every key of the configuration record is present.

const GAME_SIZE = { x: 1920, y: 1080 };

const ROOM_TYPES = ['Small', 'Medium', 'Large'];

const BETS = {
  Small: [0.01, 0.02, 0.05, 0.1, 0.2],
  Medium: [0.1, 0.2, 0.5, 1, 2],
  Large: [1, 2, 5, 10, 20],
};

const WEAPON_TYPES = ['Cannon', 'NetOMatic', 'Energy', 'Laser', 'Drill', 'Firestorm', 'RocketGun'];
const BOSS_TYPES = ['Mermaid', 'Phoenix', 'EmperorCrab', 'ThunderDragon', 'Buffalo', 'Shamrock'];

// The share of every bet that a kind pays back on average: catchChance x mean multiplier.
const RETURN = 0.95;

const range = (min, max) => ({ min, max });
const vec = (x, y) => ({ x, y });

// Fish kinds: id, size class, hit radius (half the frame), multiplier range, speed in units/s.
const FISH = [
  { id: 1, size: 'small', frame: vec(60, 40), multiplier: range(2, 2), speed: 160, countInPlay: 6 },
  { id: 2, size: 'small', frame: vec(70, 45), multiplier: range(3, 3), speed: 150, countInPlay: 5 },
  { id: 3, size: 'small', frame: vec(80, 50), multiplier: range(4, 5), speed: 140, countInPlay: 4 },
  { id: 4, size: 'medium', frame: vec(110, 70), multiplier: range(6, 8), speed: 120, countInPlay: 3 },
  { id: 5, size: 'medium', frame: vec(130, 80), multiplier: range(10, 12), speed: 110, countInPlay: 3 },
  { id: 6, size: 'big', frame: vec(180, 110), multiplier: range(15, 20), speed: 90, countInPlay: 2 },
  { id: 7, size: 'big', frame: vec(220, 140), multiplier: range(25, 40), speed: 80, countInPlay: 1 },
];

const BOSSES = [
  { type: 'Mermaid', frame: vec(420, 300), multiplier: range(60, 100), speed: 70 },
  { type: 'Phoenix', frame: vec(460, 320), multiplier: range(80, 120), speed: 75 },
  { type: 'EmperorCrab', frame: vec(400, 300), multiplier: range(50, 90), speed: 60 },
  { type: 'ThunderDragon', frame: vec(500, 340), multiplier: range(100, 150), speed: 80 },
  { type: 'Buffalo', frame: vec(440, 320), multiplier: range(70, 110), speed: 65 },
  { type: 'Shamrock', frame: vec(380, 280), multiplier: range(60, 90), speed: 70 },
];

// Levels: the background id, how long it lasts (s) and the boss it brings after bossesStartDelay.
const LEVELS = [
  { id: 0, levelDuration: 180, bossesStartDelay: 60, boss: 'Mermaid', targets: [1, 2, 3, 4, 5] },
  { id: 1, levelDuration: 180, bossesStartDelay: 60, boss: 'Phoenix', targets: [1, 2, 3, 4, 5, 6] },
  { id: 2, levelDuration: 180, bossesStartDelay: 60, boss: 'ThunderDragon', targets: [1, 2, 3, 4, 5, 6, 7] },
];

function catchChance(multiplier) {
  return RETURN / ((multiplier.min + multiplier.max) / 2);
}

function collider(frame) {
  return {
    position: vec(0, 0),
    radius: Math.round(Math.min(frame.x, frame.y) / 2),
    size: frame,
    rotation: 0,
    type: 'Circle',
    absolute: false,
    animated: false,
    animationKeyframes: [],
  };
}

function bossRecord(boss, level) {
  return {
    type: boss.type,
    delay: level ? level.bossesStartDelay : 0,
    movementTemplateIndex: null,
    frameSize: boss.frame,
    colliders: [collider(boss.frame)],
    catchChance: catchChance(boss.multiplier),
    multiplier: boss.multiplier,
    win: boss.multiplier,
    bonuses: [],
    backgroundId: level ? level.id : 0,
    active: true,
    bonusweaponresist: false,
  };
}

function targetRecord(fish) {
  return {
    id: fish.id,
    countInPlay: fish.countInPlay,
    spawnDelay: 1.5,
    type: [fish.size],
    mirrorId: [],
    frameSize: fish.frame,
    catchChance: catchChance(fish.multiplier),
    multiplier: fish.multiplier,
    win: fish.multiplier,
    bonuses: [],
    paytable: `x${fish.multiplier.min}-${fish.multiplier.max}`,
  };
}

function templateTarget(count) {
  const vector = [];
  for (let i = 0; i < count; ++i) vector.push([(i % 4) * 60, Math.floor(i / 4) * 60]);
  return { offset: vec(0, 0), vector };
}

function buildGameConfig() {
  const bossByType = Object.fromEntries(BOSSES.map((b) => [b.type, b]));
  const templateNames = ['boxBeta6', 'boxBeta8', 'boxBeta10', 'boxBeta12', 'box6', 'box8', 'box10', 'box12', 'box14',
    'boxTriangle9', 'boxTriangle16', 'boxElips24', 'boxElips18', 'boxHeart20', 'TPose'];
  const template_targets = {};
  for (const name of templateNames) template_targets[name] = templateTarget(Number(name.replace(/\D/g, '')) || 6);

  return {
    gameId: 6,
    gameUniqueCode: 'vastrel-urbazz',
    gameSize: GAME_SIZE,
    gameSizeMultiplier: 1,
    syncEnvironmentInterval: 5,
    syncWeaponsInterval: 0.2,
    syncBonusesInterval: 1,
    delayToUseWeaponAfterSwitch: 300,
    changeEnvironmentInterval: LEVELS[0].levelDuration,
    bossActionFishesPoolAmount: 10,
    gameServerTypes: ROOM_TYPES.map((type) => ({ type, bets: BETS[type] })),
    weapons: {
      netCatchRadius: 120,
      bulletForcePower: 1400,
      firestormForcePower: 1600,
      netForcePower: 1200,
      cannonShootDelay: 0.2,
      netOMaticShootDelay: 0.3,
      laserLineWidth: 80,
      laserShootDelay: 1,
      laserEndDelay: 1,
      energyShootDelay: 0.4,
      harpoonProjectileMoveForce: 1500,
      harpoonProjectilePullForce: 800,
      drillForcePower: 600,
      drillExplosionRadius: 300,
      drillEndForcePowerMultiplier: 1.5,
      drillEndForceTriggerPercent: 20,
      drillHighKillRateDuration: 3,
      rocketGunRockets: range(3, 6),
      rocketGunRadius: 250,
      rocketGunUseChance: 0.1,
      rocketGunUsageDelay: 2,
      firestormShootDelay: 0.1,
    },
    levels: LEVELS.map((level) => ({
      id: level.id,
      introConfig: '',
      availableTargets: level.targets,
      levelDuration: level.levelDuration,
      hasIntro: false,
      bossesStartDelay: level.bossesStartDelay,
      bosses: [bossRecord(bossByType[level.boss], level)],
    })),
    animations: {
      hammerBonusAnimationDuration: 2.5,
      vortexBonusAnimationDuration: 4,
      chainBonusAnimationDuration: 3,
      bonusWeaponAnimationDuration: 2,
      firestormWeaponAnimationDuration: 2,
      rocketGunRocketMovementDuration: 1,
    },
    backgrounds: { available: LEVELS.map((l) => l.id) },
    bonuses: {
      bombRadius: 250,
      bombFinalRadius: 400,
      laserBonusDuration: 8,
      drillBonusDuration: 6,
      wheelOfFortuneInfo: { multipliers: [[2, 3, 5, 8, 10, 15], [20, 25, 30, 40, 50, 100]] },
      wheelOfFortuneBossInfo: { multipliers: [2, 3, 4, 5, 8, 10] },
      whaleInfo: { multipliers: [5, 10, 20], targets: [6, 7] },
      vortexBonusDropChance: 2,
      vortexInfo: { minFishes: 3, maxFishes: 8, excludeFishes: [7], targets: [4, 5] },
      chainBonusDropChance: 2,
      chainFishCount: range(3, 6),
      chainHitInterval: 0.3,
      chainInfo: { targets: [3, 4] },
      firestormBonusDropChance: 1.5,
      firestormInfo: {
        defaultMultiplier: 2,
        defaultDuration: 10,
        startDelay: 1.5,
        endDelay: 1,
        boostChances: {
          increaseMultiplierChance: 20,
          bonusDurationIncreaseChances: [{ chance: 30, amount: [1, 2, 3] }],
        },
      },
    },
    fishSize: {
      small: FISH.filter((f) => f.size === 'small').map((f) => f.id),
      medium: FISH.filter((f) => f.size === 'medium').map((f) => f.id),
      big: FISH.filter((f) => f.size === 'big').map((f) => f.id),
      bonus: [],
    },
    template_targets,
    layers: [
      { id: 1, targets: FISH.filter((f) => f.size === 'small').map(targetRecord), updateTime: 1500, delay: 0, uniqueMovements: false },
      { id: 2, targets: FISH.filter((f) => f.size !== 'small').map(targetRecord), updateTime: 4000, delay: 2000, uniqueMovements: true },
    ],
    targets: FISH.map(targetRecord),
    bosses: BOSSES.map((b) => bossRecord(b, null)),
  };
}

module.exports = { GAME_SIZE, ROOM_TYPES, BETS, WEAPON_TYPES, BOSS_TYPES, FISH, BOSSES, LEVELS, buildGameConfig, catchChance };
