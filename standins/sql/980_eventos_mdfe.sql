-- The MDF-e's events on the document-manager server: the protocol of the cancellation, the event sequence of a
-- driver included after the authorisation (null for the drivers the manifest was sent with), the employees
-- that may be chosen as drivers (their function among the configuration's driver functions) and the
-- recipient typed on a carried document that is neither an own CT-e nor an own NF-e; the document model of the
-- commitment term of the shipping lists among the company's sales parameters.
ALTER TABLE KORVA_FIS.MDFE ADD COLUMN NUMERO_PROTOCOLO_CANCELAMENTO VARCHAR(20);
ALTER TABLE KORVA_FIS.MDFE_MOTORISTA ADD COLUMN SEQUENCIA_EVENTO INTEGER;
ALTER TABLE KORVA_FIS.MDFE_DOCUMENTO ADD COLUMN DESTINATARIO_ID_ENTIDADE INTEGER;
ALTER TABLE KORVA_RH.FUNCIONARIO ADD COLUMN CODIGO_FUNCAO INTEGER;
ALTER TABLE KORVA.CONFIG_KORVA ADD COLUMN CODIGO_FUNCAO_MOTORISTA INTEGER;
ALTER TABLE KORVA_VEN.PARAMETROS ADD COLUMN ID_DOCUMENTO_TERMO_COMPROMISSO INTEGER;
