/*
 * Tarvo student owner rules (TarvoStudentOwner): the student's names, cleaned and checked once, and
 * the owner record that locks a project to them, to its project id and to the signing identity of
 * its first signed save. Used by the archive builder and checker.
 */
(function () {
  "use strict";

  const REQUIRED = "First name and family name are required.";
  const INVALID = "Enter a valid first name and family name (2\u201380 characters each).";
  const IDS_REQUIRED = "A project ID and signing identity are required.";
  const VALID_NAME = /^\p{L}[\p{L}\p{M} .\-'\u2019]*$/u;

  function names(input) {
    if (input === null || typeof input !== "object") throw new Error(REQUIRED);
    const firstName = cleanName(input.firstName);
    const lastName = cleanName(input.lastName);
    if (!validName(firstName) || !validName(lastName)) throw new Error(INVALID);
    return { firstName, lastName };
  }

  function create(input, projectId, signerId, lockedAt) {
    const cleaned = names(input);
    const project = textOf(projectId);
    const signer = textOf(signerId);
    if (!project || !signer) throw new Error(IDS_REQUIRED);
    return {
      version: 1,
      firstName: cleaned.firstName,
      lastName: cleaned.lastName,
      fullName: `${cleaned.firstName} ${cleaned.lastName}`,
      projectId: project,
      signerId: signer,
      lockedAt: textOf(lockedAt),
    };
  }

  function sameNames(owner, candidate) {
    const cleaned = names(candidate);
    return Boolean(owner) && cleaned.firstName === owner.firstName && cleaned.lastName === owner.lastName;
  }

  function checkBinding(owner, projectId, signerId) {
    try {
      const cleaned = names(owner);
      return cleaned.firstName === owner.firstName
        && cleaned.lastName === owner.lastName
        && owner.version === 1
        && owner.fullName === `${owner.firstName} ${owner.lastName}`
        && typeof projectId === "string" && projectId !== "" && owner.projectId === projectId
        && typeof signerId === "string" && signerId !== "" && owner.signerId === signerId
        && typeof owner.lockedAt === "string" && owner.lockedAt !== "";
    } catch {
      return false;
    }
  }

  function hasLockEvent(record) {
    const owner = record && typeof record === "object" ? record.studentOwner : null;
    if (!owner || typeof owner !== "object" || !Array.isArray(record.events)) return false;
    return record.events.some((event) => {
      const details = event && event.type === "student-owner-locked" ? event.details : null;
      return Boolean(details) && typeof details === "object"
        && details.firstName === owner.firstName
        && details.lastName === owner.lastName
        && details.projectId === owner.projectId
        && details.signerId === owner.signerId;
    });
  }

  window.TarvoStudentOwner = Object.freeze({ names, create, sameNames, checkBinding, hasLockEvent });

  function cleanName(value) {
    return textOf(value).normalize("NFC").trim().replace(/\s+/g, " ");
  }

  function validName(name) {
    return name.length >= 2 && name.length <= 80 && VALID_NAME.test(name);
  }

  function textOf(value) {
    return value === undefined || value === null ? "" : String(value);
  }
})();
