#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// Small look-ups the document builders of both managers share: the in-force dates of the technical notes
// that switch groups of fields on and off, and the model, type and intermediary of a document. Database
// errors reach the caller.

// The date from which a technical note (code "2020.006", version 1.10) is in force for the company, the
// document model ("55", "57", "58", "65") and the environment letter (P, H), as the database answers it
// (korva_pdv.datavigencianotatecnica); null when the database knows no date for them.
QDateTime dataVigenciaNotaTecnica(korva::db::Connection &c, const QString &codigo, const QString &modelo, const QString &ambiente,
                                  double versao, double empresa);
// The in-force dates of several notes (each its code and version) for the company, the model and the
// environment, in the order given, read together in one statement (each as dataVigenciaNotaTecnica answers it).
struct NotaTecnica
{
    QString codigo;
    double versao = 0;
};
std::vector<QDateTime> datasVigenciaNotasTecnicas(korva::db::Connection &c, const std::vector<NotaTecnica> &notas, const QString &modelo,
                                                  const QString &ambiente, double empresa);
// Whether a group of a technical note is written: the database's date (the day) is on or after the note's
// in-force date for the company, model and environment. A note without a date is not in force.
bool notaTecnicaEmVigor(korva::db::Connection &c, const QString &codigo, const QString &modelo, const QString &ambiente, double versao,
                        double empresa);

// The company and the document model of an MDF-e (KORVA_FIS.MDFE, MODELO_CODIGO_DOCUMENTO; "58" when it has
// none); false when the MDF-e does not exist. The server-mode console calls it consultarModeloMDFe.
bool buscarEmpresaModeloMDFe(korva::db::Connection &c, double idMdfe, double &empresa, QString &modelo);
// The in-force date of a note for the MDF-e's company and model in the environment; 01/01/2021 (never in
// force) when the MDF-e does not exist or the database knows no date.
QDateTime dataVigenciaNotaTecnicaMDFe(korva::db::Connection &c, const QString &codigo, double versao, double idMdfe, const QString &ambiente);
// True when that date is after 01/01/2021 (strictly) and not after the database server's date and time.
bool notaTecnicaVigenteMDFe(korva::db::Connection &c, const QString &codigo, double versao, double idMdfe, const QString &ambiente);
// notaTecnicaVigenteMDFe for note "2021.001", version 1.01.
bool notaTecnica2021001VigenteMDFe(korva::db::Connection &c, double idMdfe, const QString &ambiente);

// The NF-e's document model code (KORVA_FIS.MODELO_DOCUMENTO_EFD of its ID_MODELO_DOCUMENTO_EFD); "55" when
// the NF-e has no model or does not exist.
QString buscarModeloDocumentoNFe(korva::db::Connection &c, double idNota);
// TIPO_DOCUMENTO of the NF-e (0 entry, 1 exit); 0 when it does not exist.
double buscarTipoDocumentoNFe(korva::db::Connection &c, double idNota);
// The intermediary's CNPJ and the profile identification of the NF-e's order category
// (KORVA_VEN.CATEGORIA_PEDIDO of the NF-e's CATEGORIA); empty when there is none.
QString buscarCnpjIntermediadorNFe(korva::db::Connection &c, double idNota);
QString buscarPerfilIntermediadorNFe(korva::db::Connection &c, double idNota);
// documento_emitido_fora_sistema of the CT-e's category (0 when null, or when the CT-e has no category).
double cteEmitidoForaSistema(korva::db::Connection &c, double idCte);

} // namespace korva::edoc_manager
