#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// The fuel orders of the trips of the CT-e in key list 5 (Q_CTE_Viagem_Abastecimento): the orders of the
// trips whose trip orders hold one of those CT-e, of categories that are not manual documents, neither
// cancelled nor taken into an entry invoice, each once, by order code.
inline constexpr int ChaveAbastecimentoViagem = 5;

struct OrdemAbastecimento
{
    qint64 codigoOrdemAbastecimento = 0;
    // The trip's issuer: name, "CNPJ: 12.345.678/0001-90 Insc. Estadual: ...", the address line and "Fone: ...".
    QString razaoSocialEmitente, cnpjInscricaoEmitente, enderecoEmitente, foneEmitente;
    // The fuel station and its "town - state".
    QString razaoSocialFornecedor, cidadeUfFornecedor;
    QString numeroPlaca, descricaoCombustivel, nomeGerente;
    // The trip's first driver: "Motorista: " + name and "CPF: " + CPF; the bare name and CPF.
    QString nomeMotorista, cpfMotorista, descNomeMotorista, descCpfMotorista;
    // "COMPLETAR O TANQUE", or the quantity + " LITROS".
    QString quantidade;
    // The row's position by order code modulo 2 (1 for the first, third, ...).
    int pagParImpar = 0;
    QDateTime data;
};

std::vector<OrdemAbastecimento> ordensAbastecimento(korva::db::Connection &c);

// The issuer's address line: street, ", " + number when there is one, ", " + district, ", " + town,
// " - " + state, ".".
QString enderecoEmitenteAbastecimento(const QString &rua, const QString &numero, const QString &bairro, const QString &cidade, const QString &uf);
// The order's quantity text.
QString quantidadeAbastecimento(int completarTanque, double quantidade);

} // namespace korva::edoc_manager
