// The product's app at the social network: its public id (not a secret)
// and what the sign-in asks for. The application's loopback redirect
// ("http://127.0.0.1/signed-in") must be registered for this id. Empty: the
// build has no app and the page offers no sign-in.
export const facebookApp = Object.freeze({ clientId: '', scope: 'public_profile' });
