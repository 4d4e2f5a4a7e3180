#pragma once

#include "platform/core/Errors.h"

#include <QString>

#include <vector>

namespace korva::fiscal {

// The web services of the tax authority that the components call.
// The last two are not services but the NFC-e's consultation addresses the DANFCE prints: its QR code's and the
// one for a consultation by key.
enum class ServicoSefaz { StatusServico, ConsultaProtocolo, RecepcaoEvento, DistribuicaoDFe, Autorizacao, RetAutorizacao, Inutilizacao,
                          UrlQRCode, UrlConsultaChave };

// "StatusServico", "ConsultaProtocolo", "RecepcaoEvento", "DistribuicaoDFe", "Autorizacao", "RetAutorizacao",
// "Inutilizacao", "UrlQRCode", "UrlConsultaChave": the names the settings use.
QString NomeServico(ServicoSefaz servico);
// The same as the clerk reads it ("a autorização"), the document's name with its article ("da NF-e" for "NFe") and the
// operation mode's ("normal" for "moNormal", "SVC-RS" for "moSVCRS"), for the messages.
QString DescricaoServico(ServicoSefaz servico);
QString DocumentoFalado(const QString &documento);
QString ModoFalado(const QString &modo);

// Where the web services are: the address of a service of a document kind ("NFe", "CTe") for a state ("SP",
// or "AN" for the national environment), an environment (0 production, 1 homologation) and an operation
// mode ("moNormal", "moSVCAN", ...). The addresses are settings, none is built in.
class ServidoresSefaz
{
public:
    virtual ~ServidoresSefaz() = default;
    // The address, empty when none is configured.
    virtual QString endereco(const QString &documento, ServicoSefaz servico, const QString &uf, int ambiente,
                             const QString &modo) const = 0;
};

// One configured address.
struct ServidorSefaz
{
    QString documento;
    QString servico; // NomeServico
    QString uf;
    int ambiente = 1;
    QString modo = QStringLiteral("moNormal");
    QString endereco;
};

// The addresses as a list of rows (read from the settings table by the caller). Names compare without case.
class TabelaServidoresSefaz : public ServidoresSefaz
{
public:
    explicit TabelaServidoresSefaz(std::vector<ServidorSefaz> linhas) : m_linhas(std::move(linhas)) {}
    QString endereco(const QString &documento, ServicoSefaz servico, const QString &uf, int ambiente,
                     const QString &modo) const override;

private:
    std::vector<ServidorSefaz> m_linhas;
};

// The state's abbreviation for its IBGE code ("35" gives "SP", "91" gives "AN"), empty for another code; and
// the other way round.
QString UfPorCodigo(const QString &codigo);
QString CodigoPorUf(const QString &uf);

} // namespace korva::fiscal
