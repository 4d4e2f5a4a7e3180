-- The company's mail settings of the native console's document e-mails: SMTP server, port, sender and login
-- (the password stays in the fiscal components' settings files of the installation, never in a table).
ALTER TABLE KORVA_NFE.PARAMETROS ADD COLUMN SERVIDOR_SMTP VARCHAR(200);
ALTER TABLE KORVA_NFE.PARAMETROS ADD COLUMN EMAIL_REMETENTE VARCHAR(200);
ALTER TABLE KORVA_NFE.PARAMETROS ADD COLUMN PORTA_SMTP INTEGER;
ALTER TABLE KORVA_NFE.PARAMETROS ADD COLUMN USUARIO_AUT_SMTP VARCHAR(200);
