-- The cancellation event's protocol of a manifest, kept beside its justification and date.
ALTER TABLE KORVA_FIS.MDFE ADD COLUMN NUMERO_PROTOCOLO_CANCELAMENTO VARCHAR(20);
