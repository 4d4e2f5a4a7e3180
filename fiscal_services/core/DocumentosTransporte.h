#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::fiscal_services {

// The transport documents of the CT-e selected in a document manager: the service contract of a
// subcontracted trip ("CO"), the declarations the payer requires ("DE"), the freight letter ("CA") and the
// trip's fuel supply ("AB"). The manager writes the selected CT-e to key list 16 of KORVA.CLAUSULA_IN;
// each contract or declaration is merged with the CT-e of key list 17.

constexpr int ChaveCTeSelecionados = 16;
constexpr int ChaveCTeMesclado = 17;

// One row of the document list.
struct DocumentoTransporte
{
    qint64 idModelo = 0;
    QString tipo; // CO, DE, CA, AB
    QString nomeArquivo; // the model's file name + "-" + the CT-e's id
    QByteArray modelo;
    QString tipoDocumento; // the model's TIPO ("R": report template)
    qint64 idCte = 0;
    QString situacao;
    int formaEmissao = 0;
    QString numeroDocumento;
    bool contratoOuDeclaracao() const { return tipo == QLatin1String("CO") || tipo == QLatin1String("DE"); }
};

// The document list of the CT-e of key list 16 of this session, for the user given (a contract or a
// declaration only from a model the user sees), ordered by CT-e and kind.
std::vector<DocumentoTransporte> documentosTransporte(db::Connection &conexao, const QString &usuario);

// The refusal of an output whose list holds a CT-e in normal emission that is not authorized; CT-e of a
// contingency mode pass whatever their state.
std::optional<QString> cteNaoAutorizado(const std::vector<DocumentoTransporte> &lista);

} // namespace korva::fiscal_services
