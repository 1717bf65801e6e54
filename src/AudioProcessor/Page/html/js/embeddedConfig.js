// The block configuration files, filled in when the page is installed (a
// page loaded from a file cannot fetch them); empty here, so the page
// fetches them when it is served.
export const embeddedConfig = {};
