// Anchor of the content library; the generators and templates add their own files.
